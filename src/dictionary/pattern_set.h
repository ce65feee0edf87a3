// The patterns of one search tested on whole runs of lines: a block search
// for each (line_search.h), and for several the hits merged in line order,
// each line once, named by the first pattern that matches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/line_search.h"
#include "dictionary/match_rule.h"

namespace szotar {

class PatternSet {
 public:
  // What one thread needs for its runs: the folded copies, the hits of
  // several patterns before they are merged.
  struct Scratch {
    std::vector<std::string> folded;
    std::vector<SearchHit> found;
  };

  // `patterns` (at least one) must outlive the set.
  PatternSet(std::span<const LineMatcher> patterns, bool locate);

  // Adds each matching line of `run` (whole lines, followed by kReadSlack
  // readable bytes) to `hits`, in order, with the first pattern that
  // matches it; what is left in the batch at the end is the caller's to
  // hand over. How it ended (a Ctrl-Z in the run ends it as
  // BlockSearch::Scan says).
  RunEnd Scan(std::string_view run, Scratch& scratch, PatternBatch& hits) const;
  // The number of lines Scan would hand over, or kRunHoldsCtrlZ.
  std::int64_t Count(std::string_view run, Scratch& scratch) const;
  // Whether the last line of `run` matches.
  bool LastLineMatches(std::string_view run) const;

 private:
  std::span<const LineMatcher> patterns_;
  std::vector<LineSearch> searches_;
  // For each search, the first whose folded copy of a run it can search
  // (itself when none before folds alike): patterns that differ only in
  // their words share one copy a thread, not one each.
  std::vector<std::size_t> folded_copy_;
};

// Where the last line of a run of whole lines starts (the line end that may
// close the run belongs to that line).
const char* LastLineStart(std::string_view run);

}  // namespace szotar
