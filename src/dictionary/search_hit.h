// One matching line as the search passes it on, from the block search
// that finds it to the sink that makes something of it, in batches
// (hit_batch.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "dictionary/match_rule.h"

namespace szotar {

// One matching line, as the search hands it to its sink: a line search
// fills in its text, pattern and match, the search the rest.
struct SearchHit {
  int dictionary = 0;      // its folder's index in the list searched
  int file = 0;            // 0-51 (DictionaryFileName)
  std::uint32_t line = 0;  // its line in the piece, from 0, when lines are counted (else 0);
                           // PieceResult::first_line gives the piece's first line
  std::string_view text;   // its first 255 characters, without the line end
  int pattern = 0;         // the first pattern, by index, that matches it
  LineMatch match;         // where that pattern matched; empty unless located
};

}  // namespace szotar
