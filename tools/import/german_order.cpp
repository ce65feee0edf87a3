#include "import/german_order.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "charset/charset.h"
#include "charset/letters.h"

namespace szotar::import {
namespace {

constexpr char32_t kWordBreak = 1;  // sorts before every digit and letter

// The sorting form of one character: its base letters (in their case), or
// nothing for a character that only separates words. Digits sort too.
struct Folded {
  std::string_view base;
  bool capital = false;
};

// `code`: a CWI-2 code, or -1 for a character outside the set.
Folded Fold(int code) {
  static constexpr std::string_view kDigits = "0123456789";
  if (code >= '0' && code <= '9') return {kDigits.substr(code - '0', 1), false};
  if (code < 0 || !kCwiLetters[code].letter) return {};
  return {kCwiLetters[code].base, kCwiLetters[code].capital};
}

char32_t Small(char base_letter) {
  return static_cast<char32_t>(base_letter >= 'A' && base_letter <= 'Z' ? base_letter + 32
                                                                        : base_letter);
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
    const Folded folded = Fold(static_cast<unsigned char>(byte));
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
    for (const char letter : folded.base) {
      letters += static_cast<char>(Small(letter));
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
    const Folded folded = Fold(CwiFromUnicode(c));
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
    for (const char letter : folded.base) {
      key.letters += Small(letter);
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
