// A learner's search: the query, its spellings and (--stem) its stems,
// the forms its "ld." lines point to and the German rules' forms, and,
// when all of them find nothing (--fuzzy), the entries of the nearest
// words. Each step is a search of the dictionary through `RunSearch`, so
// the screens (one thread, drawing) and the command line (its threads,
// printing) share the same steps.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/block_search.h"
#include "dictionary/match_rule.h"
#include "dictionary/query_plan.h"

namespace szotar {

class NearestWords;
class Stemmer;

// What a learner's search may add to the query (all off: the query alone).
struct LearnerOptions {
  MatchOptions match;              // -i -a -w
  const Stemmer* stems = nullptr;  // --stem
  bool fuzzy = false;              // --fuzzy
  bool Any() const {
    return stems != nullptr || fuzzy || match.ignore_accents || match.ignore_case ||
           match.whole_word;
  }
};

// Each matching line (its first 255 characters), the index of the first
// pattern that matches it, and that pattern's match.
using PatternVisitor =
    std::function<ScanControl(std::string_view line, int pattern, LineMatch match)>;
// What a piece's lines (a run of whole lines, text_file.h) come to, made on
// any of the search's threads; appended to `digest`.
using RunDigest = std::function<void(std::string_view run, std::string& digest)>;
// Searches the dictionary for `patterns` (at least one), hands each hit to
// the visitor in file order; with a digest, each piece's digest instead
// (pattern -1, when not empty), the patterns' hits passed over. True when
// the whole dictionary was read.
using RunSearch = std::function<bool(std::span<const LineMatcher>, const PatternVisitor&,
                                     const RunDigest* digest)>;

class LearnerSearch {
 public:
  // `query`: CWI-2, not empty.
  LearnerSearch(std::string_view query, const LearnerOptions& options);

  // With --stem: one search for the query's and its stems' "ld." lines,
  // whose forms are searched then as headwords. False when it was cut off.
  bool FollowLdLines(const RunSearch& run);

  // The patterns of the main search, in the order QueryPlan gives.
  const std::vector<PlannedPattern>& patterns() const { return patterns_; }
  std::span<const LineMatcher> matchers() const { return matchers_; }
  // Whether a hit of pattern `pattern` counts: a headword form's only on
  // the lines whose headword it is.
  bool Keeps(int pattern, std::string_view line) const;

  // With --fuzzy, after a main search that found nothing: the nearest words
  // (at most three, nearest first), from one pass over the dictionary.
  std::vector<std::string> FindNearest(const RunSearch& run) const;
  // What gathers them while another search reads the dictionary (its
  // DigestRun on the threads, TakeDigest in file order, then Best); none
  // for a query too short for its nearest words to mean anything.
  std::unique_ptr<NearestWords> MakeNearest() const;
  // The patterns that find the lines of the nearest `words`, and which of
  // the words a line belongs to (its headword or one of its meanings), if
  // any.
  std::vector<LineMatcher> NearestMatchers(std::span<const std::string> words) const;
  std::optional<std::size_t> NearestOf(std::string_view line,
                                       std::span<const std::string> words) const;

  const LearnerOptions& options() const { return options_; }

 private:
  std::string query_;
  LearnerOptions options_;
  QueryPlan plan_;
  std::vector<PlannedPattern> patterns_;
  std::vector<LineMatcher> matchers_;
  std::vector<LineMatcher> headwords_;  // per pattern, for kHeadword ones
  ByteFold fold_;                       // the nearest words' folding
};

}  // namespace szotar
