#include "dictionary/learner_search.h"

#include <algorithm>

#include "dictionary/entry_parts.h"
#include "dictionary/nearest_words.h"
#include "files/text_file.h"

namespace szotar {

namespace {

void Rebuild(const QueryPlan& plan, std::vector<PlannedPattern>& patterns,
             std::vector<LineMatcher>& matchers, std::vector<LineMatcher>& headwords) {
  patterns = plan.Patterns();
  matchers.clear();
  headwords.clear();
  for (const PlannedPattern& pattern : patterns) {
    matchers.emplace_back(pattern.text, pattern.options);
    MatchOptions same = pattern.options;
    same.whole_word = false;
    headwords.emplace_back(pattern.text, same);
  }
}

}  // namespace

LearnerSearch::LearnerSearch(std::string_view query, const LearnerOptions& options)
    : query_(query),
      options_(options),
      plan_(query, options.match, options.stems),
      fold_(options.match) {
  Rebuild(plan_, patterns_, matchers_, headwords_);
}

bool LearnerSearch::FollowLdLines(const RunSearch& run) {
  if (plan_.ld_forms().empty()) return true;
  // The ld. lines hold the form as their whole German part; a search for
  // each form finds them among its other hits.
  std::vector<LineMatcher> forms;
  MatchOptions options = options_.match;
  options.whole_word = true;
  for (const std::string& form : plan_.ld_forms()) forms.emplace_back(form, options);
  std::vector<QueryPlan::LdStep> steps;
  const bool whole = run(
      forms,
      [&](std::string_view line, int, LineMatch) {
        if (auto step = plan_.LdTarget(line); step) steps.push_back(std::move(*step));
        return ScanControl::kContinue;
      },
      nullptr);
  for (const QueryPlan::LdStep& step : steps) plan_.AddLdTarget(step);
  Rebuild(plan_, patterns_, matchers_, headwords_);
  return whole;
}

bool LearnerSearch::Keeps(int pattern, std::string_view line) const {
  const auto index = static_cast<std::size_t>(pattern);
  if (index >= patterns_.size() || patterns_[index].kind != PatternKind::kHeadword) return true;
  return HeadwordIs(line, headwords_[index]);
}

std::unique_ptr<NearestWords> LearnerSearch::MakeNearest() const {
  if (query_.size() <= 2) return nullptr;
  return std::make_unique<NearestWords>(query_, options_.match);
}

std::vector<std::string> LearnerSearch::FindNearest(const RunSearch& run) const {
  const std::unique_ptr<NearestWords> made = MakeNearest();
  if (!made) return {};
  NearestWords& nearest = *made;
  // Every line is weighed, a piece at a time on the search's threads; only
  // the words within two edits come back. The pattern is only what the
  // search wants: no line holds a carriage return.
  const LineMatcher no_line("\r", MatchOptions{});
  const RunDigest digest = [&nearest](std::string_view lines, std::string& out) {
    nearest.DigestRun(lines, out);
  };
  run(
      std::span(&no_line, 1),
      [&](std::string_view words, int, LineMatch) {
        nearest.TakeDigest(words);
        return ScanControl::kContinue;
      },
      &digest);
  return nearest.Best();
}

std::vector<LineMatcher> LearnerSearch::NearestMatchers(std::span<const std::string> words) const {
  std::vector<LineMatcher> matchers;
  MatchOptions options = options_.match;
  options.whole_word = true;
  for (const std::string& word : words) matchers.emplace_back(word, options);
  return matchers;
}

std::optional<std::size_t> LearnerSearch::NearestOf(std::string_view line,
                                                    std::span<const std::string> words) const {
  const EntryParts parts = SplitEntry(line.substr(0, kMaxLineLength));
  const std::string headword = NormalWord(Headword(parts.german), fold_);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string word = NormalWord(words[i], fold_);
    if (headword == word || AnyMeaning(parts.hungarian, [&](std::string_view m) {
          return NormalWord(m, fold_) == word;
        }))
      return i;
  }
  return std::nullopt;
}

}  // namespace szotar
