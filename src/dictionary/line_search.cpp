#include "dictionary/line_search.h"

#include "files/text_file.h"

namespace szotar {

LineSearch::LineSearch(const LineMatcher& matcher, bool locate, int pattern)
    : matcher_(matcher),
      locate_(locate),
      pattern_(pattern),
      search_(matcher.probe(), matcher.probe_capitalised(),
              matcher.fold().Identity() ? nullptr : &matcher.fold().table()),
      folded_(!matcher.fold().Identity() && !search_.ReadsUnfolded()) {}

std::string_view LineSearch::Searched(std::string_view run, std::string& scratch,
                                      bool folded) const {
  if (!folded_) return run;  // plain, or folded by the search as it reads
  if (folded) return {scratch.data(), run.size()};
  // The block search reads past the run's end, as it does on the reader's
  // buffer.
  if (scratch.size() < run.size() + kReadSlack) scratch.resize(run.size() + kReadSlack);
  matcher_.fold().Apply(run.data(), run.size(), scratch.data());
  return {scratch.data(), run.size()};
}

RunEnd LineSearch::Scan(std::string_view run, std::string& scratch, PatternBatch& hits,
                        bool folded) const {
  const std::string_view searched = Searched(run, scratch, folded);
  const bool test_each = locate_ || !matcher_.probe_is_exact();
  // Where the run is searched as it is and every line found is a hit, the
  // block search's batches go on as they stand.
  const bool as_found = !test_each && searched.data() == run.data();
  const LineBatch::Handler test = [&](std::span<SearchHit> found) {
    if (as_found) {
      for (SearchHit& hit : found) hit.pattern = pattern_;
      return hits.HandOn(found) ? ScanControl::kStop : ScanControl::kContinue;
    }
    for (const SearchHit& probed : found) {
      // The same line in the run itself.
      const std::string_view line(run.data() + (probed.text.data() - searched.data()),
                                  probed.text.size());
      if (!test_each) {
        if (hits.Add({.text = line, .pattern = pattern_, .match = {}})) return ScanControl::kStop;
      } else if (const auto match = matcher_.Find(line)) {
        if (hits.Add({.text = line, .pattern = pattern_, .match = *match}))
          return ScanControl::kStop;
      }
    }
    return ScanControl::kContinue;
  };
  LineBatch probed(test);
  const RunEnd ended = search_.Scan(searched, probed);
  if (ended != RunEnd::kWhole) return ended;
  return probed.Hand() ? RunEnd::kStopped : RunEnd::kWhole;
}

std::int64_t LineSearch::Count(std::string_view run, std::string& scratch) const {
  if (matcher_.probe_is_exact()) return search_.Count(Searched(run, scratch, false));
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

}  // namespace szotar
