#include "import/german_order.h"

#include "charset/charset.h"

namespace szotar::import {
namespace {

constexpr char32_t kWordBreak = 1;  // sorts before every digit and letter

// The sorting form of one character: its base letters in lower case, or
// nothing for a character that only separates words.
struct Folded {
  std::u32string_view base;
  bool capital = false;
};

Folded Fold(char32_t c) {
  static constexpr char32_t kLetters[] = U"abcdefghijklmnopqrstuvwxyz0123456789";
  if (c >= U'a' && c <= U'z') return {{&kLetters[c - U'a'], 1}, false};
  if (c >= U'A' && c <= U'Z') return {{&kLetters[c - U'A'], 1}, true};
  if (c >= U'0' && c <= U'9') return {{&kLetters[26 + (c - U'0')], 1}, false};
  switch (c) {
    // German letters, then the other accented Latin letters of CWI-2.
    case U'ä':
    case U'á':
    case U'à':
    case U'â':
    case U'å':
      return {U"a", false};
    case U'Ä':
    case U'Á':
      return {U"a", true};
    case U'ö':
    case U'ó':
    case U'ő':
      return {U"o", false};
    case U'Ö':
    case U'Ó':
    case U'Ő':
      return {U"o", true};
    case U'ü':
    case U'ú':
    case U'ű':
      return {U"u", false};
    case U'Ü':
    case U'Ú':
    case U'Ű':
      return {U"u", true};
    case U'ß':
      return {U"ss", false};
    case U'é':
    case U'è':
    case U'ê':
    case U'ë':
      return {U"e", false};
    case U'É':
      return {U"e", true};
    case U'í':
    case U'ï':
    case U'î':
      return {U"i", false};
    case U'Í':
      return {U"i", true};
    case U'ç':
      return {U"c", false};
    case U'Ç':
      return {U"c", true};
    case U'ñ':
      return {U"n", false};
    case U'Ñ':
      return {U"n", true};
    case U'æ':
      return {U"ae", false};
    case U'Æ':
      return {U"ae", true};
    default:
      return {};
  }
}

}  // namespace

GermanSortKey MakeGermanSortKey(std::string_view german_utf8) {
  GermanSortKey key;
  key.text = german_utf8;
  bool pending_break = false;
  std::size_t pos = 0;
  while (pos < german_utf8.size()) {
    const char32_t c = DecodeUtf8(german_utf8, pos);
    const Folded folded = Fold(c);
    if (folded.base.empty()) {
      pending_break = !key.letters.empty();
      continue;
    }
    if (pending_break) {
      key.letters += kWordBreak;
      key.accents += char32_t{0};
      key.cases += char32_t{0};
      pending_break = false;
    }
    const bool plain = c < 0x80;
    for (const char32_t letter : folded.base) {
      key.letters += letter;
      key.accents += plain ? char32_t{0} : c;
      key.cases += folded.capital ? char32_t{1} : char32_t{0};
    }
  }
  return key;
}

char FileLetter(std::string_view german_utf8) {
  const GermanSortKey key = MakeGermanSortKey(german_utf8);
  if (key.letters.empty() || key.letters[0] < U'a' || key.letters[0] > U'z') return 'a';
  return static_cast<char>(key.letters[0]);
}

}  // namespace szotar::import
