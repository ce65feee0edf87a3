// How a German dictionary orders its entries and which letter's file an
// entry belongs to. Ä, ö, ü sort with a, o, u and ß with ss; case only
// breaks ties (lower case first); blanks, punctuation and markers such as
// "//" or "(r)" separate words but are otherwise passed over.
#pragma once

#include <string>
#include <string_view>

namespace szotar::import {

// A key whose plain byte order is the dictionary order. Built from the UTF-8
// German part.
struct GermanSortKey {
  std::u32string letters;  // folded letters and digits, words split by 1
  std::u32string accents;  // per letter: 0 plain, else the accented original
  std::u32string cases;    // per letter: 0 lower case, 1 capital
  std::string text;        // the German part itself, for the last tie

  auto operator<=>(const GermanSortKey&) const = default;
};

GermanSortKey MakeGermanSortKey(std::string_view german_utf8);

// 'a' ... 'z': the first letter of the German part after leading blanks,
// markers and punctuation, umlauts and accented letters by their base letter.
// A German part that starts with a digit or holds no letter belongs to 'a',
// the file read first, where digits also sort before every letter.
char FileLetter(std::string_view german_utf8);

// The same order as a compact byte string, built from the CWI-2 German part
// and compared with memcmp: the folded letters, a 0, one byte per letter for
// its accent (the rank of the accented original among the CWI-2 letters) and
// one for its case. Ties are broken by the German text itself
// (CompareGermanText) and then by the Hungarian part.
void AppendCompactSortKey(std::string_view german_cwi, std::string& key);

// The file letter of a compact key, as FileLetter gives it.
char FileLetterOfKey(std::string_view key);

// Orders two CWI-2 texts as their UTF-8 forms order: by code point.
int CompareGermanText(std::string_view a_cwi, std::string_view b_cwi);

}  // namespace szotar::import
