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

std::string_view LineSearch::Searched(std::string_view run, std::string& scratch) const {
  if (!folded_) return run;  // plain, or folded by the search as it reads
  // The block search reads past the run's end, as it does on the reader's
  // buffer.
  if (scratch.size() < run.size() + kReadSlack) scratch.resize(run.size() + kReadSlack);
  matcher_.fold().Apply(run.data(), run.size(), scratch.data());
  return {scratch.data(), run.size()};
}

RunEnd LineSearch::Scan(std::string_view run, std::string& scratch,
                        const PatternHandler& on_hit) const {
  const std::string_view searched = Searched(run, scratch);
  const bool test_each = locate_ || !matcher_.probe_is_exact();
  return search_.Scan(searched, [&](std::string_view found) {
    // The same line in the run itself.
    const std::string_view line(run.data() + (found.data() - searched.data()), found.size());
    if (!test_each) return on_hit(line, pattern_, LineMatch{});
    const auto match = matcher_.Find(line);
    return match ? on_hit(line, pattern_, *match) : ScanControl::kContinue;
  });
}

std::int64_t LineSearch::Count(std::string_view run, std::string& scratch) const {
  if (matcher_.probe_is_exact()) return search_.Count(Searched(run, scratch));
  std::int64_t hits = 0;
  const RunEnd ended = Scan(run, scratch, [&hits](std::string_view, int, LineMatch) {
    ++hits;
    return ScanControl::kContinue;
  });
  return ended == RunEnd::kCtrlZ ? kRunHoldsCtrlZ : hits;
}

}  // namespace szotar
