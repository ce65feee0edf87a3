// What each CWI-2 code is as a letter, in one table: its other case, its
// base letters, and the capital a search tries for a query's first letter.
// Case folding, accent folding, whole-word edges and the German sorting
// order are all read from here.
#pragma once

#include <array>
#include <string_view>

#include "charset/charset.h"

namespace szotar {

struct CwiLetter {
  bool letter = false;    // a letter of German or Hungarian or one of its kin
  bool capital = false;   // a capital letter
  unsigned char partner;  // the same letter in the other case, or itself
  // The plain letters it stands on, in its own case: "a" for á, "A" for Á,
  // "ss" for ß, "ae" for æ; empty for what is not a letter.
  std::string_view base;
  // The capital that a search for a text starting with this code also
  // tries, so that a small query finds the nouns German writes with a
  // capital ("not" finds "Not"). Only a-z and á é ü ö are raised: ä í ó ő ú
  // ű and everything else stay themselves, and a search must go on finding
  // exactly the lines it always found.
  unsigned char first_capital;
};

namespace letters_detail {

// A letter with its capital (empty when CWI-2 has none) and the small
// form's base letters.
struct LetterRow {
  std::string_view small, capital, base;
};

inline constexpr LetterRow kAccentedLetters[] = {
    {"á"_cwi, "Á"_cwi, "a"}, {"ä"_cwi, "Ä"_cwi, "a"}, {"â"_cwi, ""_cwi, "a"},
    {"à"_cwi, ""_cwi, "a"},  {"å"_cwi, ""_cwi, "a"},  {"é"_cwi, "É"_cwi, "e"},
    {"ê"_cwi, ""_cwi, "e"},  {"ë"_cwi, ""_cwi, "e"},  {"è"_cwi, ""_cwi, "e"},
    {"í"_cwi, "Í"_cwi, "i"}, {"ï"_cwi, ""_cwi, "i"},  {"î"_cwi, ""_cwi, "i"},
    {"ó"_cwi, "Ó"_cwi, "o"}, {"ö"_cwi, "Ö"_cwi, "o"}, {"ő"_cwi, "Ő"_cwi, "o"},
    {"ú"_cwi, "Ú"_cwi, "u"}, {"ü"_cwi, "Ü"_cwi, "u"}, {"ű"_cwi, "Ű"_cwi, "u"},
    {"ç"_cwi, "Ç"_cwi, "c"}, {"ñ"_cwi, "Ñ"_cwi, "n"}, {"æ"_cwi, "Æ"_cwi, "ae"},
    {"ß"_cwi, ""_cwi, "ss"},
};

inline constexpr std::string_view kRaisedFirstLetters = "abcdefghijklmnopqrstuvwxyzáéüö"_cwi;

// The capital base letters, "A" or "AE", kept for the table to point at.
inline constexpr std::string_view kCapitalBases = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kSmallBases = "abcdefghijklmnopqrstuvwxyz";

constexpr std::string_view CapitalBase(std::string_view small_base) {
  if (small_base == "ae") return "AE";
  return kCapitalBases.substr(kSmallBases.find(small_base[0]), 1);
}

constexpr unsigned char Code(std::string_view one) { return static_cast<unsigned char>(one[0]); }

consteval std::array<CwiLetter, 256> MakeTable() {
  std::array<CwiLetter, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c].partner = static_cast<unsigned char>(c);
    table[c].first_capital = static_cast<unsigned char>(c);
  }
  for (std::size_t i = 0; i < kSmallBases.size(); ++i) {
    const auto small = Code(kSmallBases.substr(i, 1)), capital = Code(kCapitalBases.substr(i, 1));
    table[small] = {true, false, capital, kSmallBases.substr(i, 1), small};
    table[capital] = {true, true, small, kCapitalBases.substr(i, 1), capital};
  }
  for (const LetterRow& row : kAccentedLetters) {
    const auto small = Code(row.small);
    if (row.capital.empty()) {
      table[small] = {true, false, small, row.base, small};
      continue;
    }
    const auto capital = Code(row.capital);
    table[small] = {true, false, capital, row.base, small};
    table[capital] = {true, true, small, CapitalBase(row.base), capital};
  }
  for (const char raised : kRaisedFirstLetters) {
    CwiLetter& entry = table[static_cast<unsigned char>(raised)];
    entry.first_capital = entry.partner;
  }
  return table;
}

}  // namespace letters_detail

// The facts of every CWI-2 code, indexed by the code.
inline constexpr std::array<CwiLetter, 256> kCwiLetters = letters_detail::MakeTable();

// ß: the one letter whose base is two letters that a search treats as one
// (a text written with ss finds it).
inline constexpr unsigned char kCwiSharpS = letters_detail::Code("ß"_cwi);

}  // namespace szotar
