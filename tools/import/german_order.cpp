#include "import/german_order.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

// 1 + the place of `c` among the code points of CWI-2's codes 128-255 in
// ascending order, so that the ranks order as the code points do.
std::uint8_t AccentRank(char32_t c) {
  static const std::array<char32_t, 128> sorted = [] {
    std::array<char32_t, 128> points{};
    for (int code = 128; code < 256; ++code) points[code - 128] = kCwiGlyphs[code];
    std::sort(points.begin(), points.end());
    return points;
  }();
  return static_cast<std::uint8_t>(
      1 + (std::lower_bound(sorted.begin(), sorted.end(), c) - sorted.begin()));
}

char32_t CodePoint(char byte) { return kCwiGlyphs[static_cast<unsigned char>(byte)]; }

}  // namespace

void AppendCompactSortKey(std::string_view german_cwi, std::string& key) {
  std::string letters, accents, cases;
  bool pending_break = false;
  for (const char byte : german_cwi) {
    const char32_t c = CodePoint(byte);
    const Folded folded = Fold(c);
    if (folded.base.empty()) {
      pending_break = !letters.empty();
      continue;
    }
    if (pending_break) {
      letters += static_cast<char>(kWordBreak);
      accents += '\0';
      cases += '\0';
      pending_break = false;
    }
    for (const char32_t letter : folded.base) {
      letters += static_cast<char>(letter);
      accents += static_cast<char>(c < 0x80 ? 0 : AccentRank(c));
      cases += folded.capital ? '\1' : '\0';
    }
  }
  key += letters;
  key += '\0';  // below every letter: a shorter word sorts first
  key += accents;
  key += cases;
}

char FileLetterOfKey(std::string_view key) {
  if (key.empty() || key[0] < 'a' || key[0] > 'z') return 'a';
  return key[0];
}

int CompareGermanText(std::string_view a_cwi, std::string_view b_cwi) {
  const std::size_t common = std::min(a_cwi.size(), b_cwi.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char32_t a = CodePoint(a_cwi[i]), b = CodePoint(b_cwi[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return a_cwi.size() == b_cwi.size() ? 0 : (a_cwi.size() < b_cwi.size() ? -1 : 1);
}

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
