#include "dictionary/pattern_set.h"

#include <algorithm>
#include <stdexcept>

#include "files/text_file.h"

namespace szotar {

const char* LastLineStart(std::string_view run) {
  if (run.ends_with("\r\n"))
    run.remove_suffix(2);
  else if (run.ends_with('\r'))
    run.remove_suffix(1);
  const auto cr = run.rfind('\r');
  if (cr == std::string_view::npos) return run.data();
  std::size_t start = cr + 1;
  if (start < run.size() && run[start] == '\n') ++start;
  return run.data() + start;
}

PatternSet::PatternSet(std::span<const LineMatcher> patterns, bool locate) : patterns_(patterns) {
  if (patterns.empty()) throw std::invalid_argument("a search needs a pattern");
  searches_.reserve(patterns.size());
  for (std::size_t p = 0; p < patterns.size(); ++p)
    searches_.emplace_back(patterns[p], locate, static_cast<int>(p));
  folded_copy_.resize(patterns.size());
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    folded_copy_[p] = p;
    for (std::size_t q = 0; q < p; ++q)
      if (searches_[p].SearchesFoldedBy(patterns[q].fold().table()) &&
          searches_[q].SearchesFoldedBy(patterns[q].fold().table())) {
        folded_copy_[p] = q;
        break;
      }
  }
}

RunEnd PatternSet::Scan(std::string_view run, Scratch& scratch, PatternBatch& hits) const {
  if (scratch.folded.size() < searches_.size()) scratch.folded.resize(searches_.size());
  if (searches_.size() == 1) return searches_[0].Scan(run, scratch.folded[0], hits);
  // Each pattern's hits, then in line order with the first pattern of each
  // line kept.
  auto& found = scratch.found;
  found.clear();
  const PatternBatch::Handler keep = [&found](std::span<const SearchHit> batch) {
    found.insert(found.end(), batch.begin(), batch.end());
    return ScanControl::kContinue;
  };
  for (std::size_t p = 0; p < searches_.size(); ++p) {
    PatternBatch pattern_hits(keep);
    // The search whose copy it shares folded this run already, earlier in
    // this loop.
    const std::size_t copy = folded_copy_[p];
    if (searches_[p].Scan(run, scratch.folded[copy], pattern_hits, copy != p) == RunEnd::kCtrlZ)
      return RunEnd::kCtrlZ;
    pattern_hits.Hand();
  }
  std::stable_sort(found.begin(), found.end(), [](const SearchHit& a, const SearchHit& b) {
    return a.text.data() < b.text.data();
  });
  const char* previous = nullptr;
  for (const SearchHit& hit : found) {
    if (hit.text.data() == previous) continue;
    previous = hit.text.data();
    if (hits.Add(hit)) return RunEnd::kStopped;
  }
  return RunEnd::kWhole;
}

std::int64_t PatternSet::Count(std::string_view run, Scratch& scratch) const {
  if (searches_.size() == 1) {
    if (scratch.folded.empty()) scratch.folded.resize(1);
    return searches_[0].Count(run, scratch.folded[0]);
  }
  std::int64_t lines = 0;
  const PatternBatch::Handler count = [&lines](std::span<const SearchHit> batch) {
    lines += static_cast<std::int64_t>(batch.size());
    return ScanControl::kContinue;
  };
  PatternBatch hits(count);
  if (Scan(run, scratch, hits) == RunEnd::kCtrlZ) return kRunHoldsCtrlZ;
  hits.Hand();
  return lines;
}

bool PatternSet::LastLineMatches(std::string_view run) const {
  std::string_view last = run.substr(static_cast<std::size_t>(LastLineStart(run) - run.data()));
  if (last.ends_with("\r\n"))
    last.remove_suffix(2);
  else if (last.ends_with('\r'))
    last.remove_suffix(1);
  last = last.substr(0, kMaxLineLength);
  return std::ranges::any_of(
      patterns_, [&](const LineMatcher& pattern) { return pattern.Find(last).has_value(); });
}

}  // namespace szotar
