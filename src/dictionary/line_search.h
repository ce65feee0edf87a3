// The line test of a LineMatcher done on whole runs of lines: a block
// search for the matcher's probe, on the run itself or on its folded copy,
// and the matcher's own test on the few lines the probe lets through.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/block_search.h"
#include "dictionary/hit_batch.h"
#include "dictionary/match_rule.h"

namespace szotar {

using PatternBatch = HitBatch<SearchHit>;

class LineSearch {
 public:
  // `locate`: whether each hit's match is wanted; `pattern`: the index the
  // hits are handed over with. The matcher must outlive the search.
  LineSearch(const LineMatcher& matcher, bool locate, int pattern = 0);

  // Adds every matching line of `run` (whole lines as LineRanges::ReadLines
  // gives them, followed by kReadSlack readable bytes) to `hits`, in order;
  // what is left in the batch at the end is the caller's to hand over.
  // `scratch` holds the folded copy; each thread has its own. How it
  // ended: a Ctrl-Z in the run ends it as BlockSearch::Scan says.
  // `folded`: `scratch` already holds this run folded as this search folds
  // it (by a search of the same fold).
  RunEnd Scan(std::string_view run, std::string& scratch, PatternBatch& hits,
              bool folded = false) const;
  // The number of lines Scan would hand over, or kRunHoldsCtrlZ.
  std::int64_t Count(std::string_view run, std::string& scratch) const;
  // Whether its runs are searched in a copy folded by this table.
  bool SearchesFoldedBy(const std::array<unsigned char, 256>& table) const {
    return folded_ && matcher_.fold().table() == table;
  }

 private:
  // The run as the block search sees it: folded into `scratch` if need be.
  std::string_view Searched(std::string_view run, std::string& scratch, bool folded) const;

  const LineMatcher& matcher_;
  bool locate_;
  int pattern_;
  BlockSearch search_;
  bool folded_;  // the search wants a folded copy of each run
};

}  // namespace szotar
