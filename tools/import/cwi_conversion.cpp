#include "import/cwi_conversion.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "charset/charset.h"

namespace szotar::import {

struct CwiConverter::Icu {
  std::unique_ptr<icu::Transliterator> latin_ascii;
  const icu::Normalizer2* nfc = nullptr;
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
}

CwiConverter::~CwiConverter() = default;

const std::optional<std::string>& CwiConverter::NearestForm(char32_t c) {
  auto [place, fresh] = forms_.try_emplace(c);
  if (!fresh) return place->second;
  std::optional<std::string> form = FixedForm(c);
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  if (!form && (category == U_SPACE_SEPARATOR)) form = " ";
  if (!form && (category == U_FORMAT_CHAR || category == U_NON_SPACING_MARK)) form = "";
  if (!form && icu_->latin_ascii) {
    icu::UnicodeString text(static_cast<UChar32>(c));
    icu_->latin_ascii->transliterate(text);
    std::string utf8;
    text.toUTF8String(utf8);
    if (utf8 != Utf8Of(c)) form = utf8;
  }
  if (form) {
    // The form itself must be in the set.
    auto cwi = Utf8ToCwi(*form);
    if (cwi)
      form = std::move(*cwi);
    else
      form.reset();
  }
  place->second = std::move(form);
  return place->second;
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
