// ByteFold::Apply 32 bytes at a time where the processor has AVX2. The loop
// folds A-Z by a range test, looks the other letters up in rows of 16 codes
// and handles ß on its own, so it serves only a fold that changes nothing
// else.
#pragma once

#include <cstddef>

#include "charset/letters.h"

namespace szotar::fold_detail {

// The 16-code row of the lowest (or the highest) letter above ASCII but ß.
consteval int LetterRow(bool highest) {
  int row = -1;
  for (int c = 128; c < 256; ++c)
    if (kCwiLetters[c].letter && c != kCwiSharpS && (highest || row < 0)) row = c / 16;
  return row;
}

inline constexpr int kFirstRow = LetterRow(false);
inline constexpr int kRowCount = 3;  // the loop's look-ups
static_assert(LetterRow(true) == kFirstRow + kRowCount - 1,
              "the letters above ASCII fill the rows the vector fold looks up");

constexpr bool InVectorRows(int c) {
  return c >= kFirstRow * 16 && c < (kFirstRow + kRowCount) * 16;
}

bool HaveAvx2();
// out[i] = table[in[i]] for n bytes, given a table that changes A-Z by +32
// (ascii_capitals) or not at all, ß to sharp_s_to, and no code outside the
// rows otherwise.
void FoldAvx2(const unsigned char* table, bool ascii_capitals, unsigned char sharp_s_to,
              const char* in, std::size_t n, char* out);

}  // namespace szotar::fold_detail
