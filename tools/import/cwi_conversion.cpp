#include "import/cwi_conversion.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include "charset/charset.h"

namespace szotar::import {

struct CwiConverter::Icu {
  struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
  };
  std::unique_ptr<icu::Transliterator> latin_ascii;
  const icu::Normalizer2* nfc = nullptr;
  const icu::Normalizer2* nfkc = nullptr;
  std::unique_ptr<UConverter, CloseConverter> cp1252;
};

namespace {

// The forms the ASCII transliteration does not give as wanted here.
std::optional<std::string> FixedForm(char32_t c) {
  switch (c) {
    case U'\u20AC':  // €
      return "EUR";
    case U'\u201E':  // „
    case U'\u201F':  // ‟
    case U'\u2033':  // ″
      return "\"";
    case U'\u201A':  // ‚
    case U'\u201B':  // ‛
    case U'\u2032':  // ′
    case U'\u00B4':  // ´
      return "'";
    default:
      return std::nullopt;
  }
}

// `text` through ICU's Latin-ASCII transliteration, in UTF-8.
std::string Ascii(const icu::Transliterator& latin_ascii, icu::UnicodeString text) {
  latin_ascii.transliterate(text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

}  // namespace

CwiConverter::CwiConverter(bool transliterate) : transliterate_(transliterate) {
  if (!transliterate_) return;
  icu_ = std::make_unique<Icu>();
  UErrorCode status = U_ZERO_ERROR;
  icu_->latin_ascii.reset(
      icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
  if (U_FAILURE(status)) icu_->latin_ascii.reset();
  status = U_ZERO_ERROR;
  icu_->nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) icu_->nfc = nullptr;
  status = U_ZERO_ERROR;
  icu_->nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) icu_->nfkc = nullptr;
  status = U_ZERO_ERROR;
  icu_->cp1252.reset(ucnv_open("windows-1252", &status));
  if (U_FAILURE(status)) icu_->cp1252.reset();
}

CwiConverter::~CwiConverter() = default;

const std::optional<std::string>& CwiConverter::NearestForm(char32_t c) {
  if (const auto known = forms_.find(c); known != forms_.end()) return known->second;
  return forms_.emplace(c, FindForm(c)).first->second;
}

std::optional<std::string> CwiConverter::FindForm(char32_t c) const {
  // A C1 control stands for the Windows-1252 character of its byte: text of
  // that code page read as Latin-1 ("\u0085" was "…", "\u0096" "–").
  if (c >= 0x80 && c <= 0x9F) {
    const char byte = static_cast<char>(c);
    UChar intended = 0;
    UErrorCode status = U_ZERO_ERROR;
    if (!icu_->cp1252 || ucnv_toUChars(icu_->cp1252.get(), &intended, 1, &byte, 1, &status) != 1 ||
        U_FAILURE(status) || intended == c)
      return std::nullopt;
    if (const int code = CwiFromUnicode(intended); code >= 0)
      return std::string(1, static_cast<char>(code));
    return FindForm(intended);
  }
  if (const auto fixed = FixedForm(c)) return Utf8ToCwi(*fixed);
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  if (category == U_SPACE_SEPARATOR) return Utf8ToCwi(" ");
  if (category == U_FORMAT_CHAR || category == U_NON_SPACING_MARK) return std::string();
  const icu::UnicodeString character(static_cast<UChar32>(c));
  if (icu_->latin_ascii) {
    const std::string ascii = Ascii(*icu_->latin_ascii, character);
    if (ascii != Utf8Of(c))
      if (auto cwi = Utf8ToCwi(ascii)) return cwi;
  }
  // The compatibility decomposition: "³" as "3", "½" as "1⁄2" and so "1/2".
  if (icu_->nfkc != nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = icu_->nfkc->normalize(character, status);
    if (U_FAILURE(status) || decomposed == character) return std::nullopt;
    std::string utf8;
    decomposed.toUTF8String(utf8);
    if (auto cwi = Utf8ToCwi(utf8)) return cwi;
    if (icu_->latin_ascii) return Utf8ToCwi(Ascii(*icu_->latin_ascii, decomposed));
  }
  return std::nullopt;
}

std::optional<std::string> CwiConverter::Convert(std::string_view utf8, std::size_t* bad_offset) {
  replaced_.clear();
  std::size_t bad = 0;
  auto plain = Utf8ToCwi(utf8, &bad);
  if (plain || !transliterate_) {
    if (!plain && bad_offset != nullptr) *bad_offset = bad;
    return plain;
  }
  if (FirstInvalidUtf8(utf8) != std::string_view::npos) {
    if (bad_offset != nullptr) *bad_offset = FirstInvalidUtf8(utf8);
    return std::nullopt;
  }
  // Letters written with combining accents are composed first, so that "é"
  // in two characters stays é.
  std::string composed;
  if (icu_->nfc != nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    if (!icu_->nfc->isNormalized(text, status) && U_SUCCESS(status)) {
      icu_->nfc->normalize(text, status).toUTF8String(composed);
      if (U_FAILURE(status)) composed.clear();
    }
  }
  // Offsets refer to the text as given: in a text that had to be composed,
  // the first character without a code of its own is named.
  const std::string_view text = composed.empty() ? utf8 : std::string_view(composed);
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(text, pos);
    const int code = CwiFromUnicode(c);
    if (code >= 0) {
      out += static_cast<char>(code);
      continue;
    }
    const auto& form = NearestForm(c);
    if (!form) {
      if (bad_offset != nullptr) *bad_offset = composed.empty() ? start : bad;
      return std::nullopt;
    }
    out += *form;
    replaced_.emplace_back(std::string(text.substr(start, pos - start)), CwiToUtf8(*form));
  }
  return out;
}

std::string DescribeReplacements(const std::vector<std::pair<std::string, std::string>>& replaced) {
  std::string text;
  for (const auto& [from, to] : replaced) {
    if (text.find("\"" + from + "\" as") != std::string::npos) continue;
    text += text.empty() ? "" : ", ";
    text += "\"" + from + "\" as \"" + to + "\"";
  }
  return text;
}

}  // namespace szotar::import
