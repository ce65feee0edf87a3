#include "dictionary/query_plan.h"

#include <algorithm>

#include "dictionary/entry_parts.h"
#include "dictionary/german_forms.h"
#include "dictionary/spelling_variants.h"
#include "dictionary/stemmer.h"
#include "files/text_file.h"

namespace szotar {

namespace {

void AddOnce(std::vector<std::string>& to, std::string text) {
  if (!text.empty() && std::find(to.begin(), to.end(), text) == to.end())
    to.push_back(std::move(text));
}

MatchOptions WholeWord(MatchOptions options) {
  options.whole_word = true;
  return options;
}

}  // namespace

bool HeadwordIs(std::string_view line, const LineMatcher& matcher) {
  return matcher.Equals(Headword(SplitEntry(line.substr(0, kMaxLineLength)).german));
}

QueryPlan::QueryPlan(std::string_view query, const MatchOptions& options, const Stemmer* stemmer)
    : query_(query), options_(options), stemming_(stemmer != nullptr) {
  if (!stemming_) return;
  stems_ = stemmer->Stems(query_);
  ld_forms_.push_back(query_);
  for (const std::string& stem : stems_) AddOnce(ld_forms_, stem);
  for (std::string& guess : GermanFormCandidates(query_)) AddOnce(guesses_, std::move(guess));
  // Ignoring case, MÄNNER is Männer, whose endings the rules know.
  if (options_.ignore_case)
    for (std::string& guess : GermanFormCandidates(AsWrittenNoun(query_)))
      AddOnce(guesses_, std::move(guess));
  if (const auto separable = SplitSeparable(query_)) {
    particle_ = separable->particle;
    std::vector<std::string> verbs = stemmer->Stems(separable->verb);
    verb_forms_from_ = ld_forms_.size();
    AddOnce(ld_forms_, std::string(separable->verb));
    for (const std::string& verb : verbs) AddOnce(ld_forms_, verb);
    for (std::string& joined : SeparableCandidates(particle_, verbs))
      AddOnce(guesses_, std::move(joined));
  }
  // An ld. line's German part is the form as it stands, so compared as the
  // screens compare (the first letter in capitals too), or as -i/-a say.
  MatchOptions same = options_;
  same.whole_word = false;
  for (const std::string& form : ld_forms_) ld_matchers_.emplace_back(form, same);
}

std::optional<QueryPlan::LdStep> QueryPlan::LdTarget(std::string_view line) const {
  const EntryParts parts = SplitEntry(line.substr(0, kMaxLineLength));
  if (!parts.hungarian.starts_with("ld.")) return std::nullopt;
  const std::string_view german = TrimBlanks(parts.german);
  const auto form = std::find_if(ld_matchers_.begin(), ld_matchers_.end(),
                                 [&](const LineMatcher& m) { return m.Equals(german); });
  if (form == ld_matchers_.end()) return std::nullopt;
  std::string_view target = parts.hungarian.substr(3);
  target = TrimBlanks(target.substr(0, target.find('&')));
  if (target.empty()) return std::nullopt;
  const bool of_verb = verb_forms_from_ > 0 &&
                       static_cast<std::size_t>(form - ld_matchers_.begin()) >= verb_forms_from_;
  return LdStep{std::string(target), of_verb};
}

void QueryPlan::AddLdTarget(const LdStep& step) {
  if (!step.of_verb) {
    AddOnce(ld_targets_, step.target);
  } else if (step.target.find(' ') == std::string::npos && step.target.ends_with("n")) {
    AddOnce(ld_targets_, particle_ + step.target);  // lädt ein: laden, so einladen
  }
}

std::vector<PlannedPattern> QueryPlan::Patterns() const {
  std::vector<PlannedPattern> patterns;
  std::vector<std::string> seen;
  const auto add = [&](std::string text, const MatchOptions& options, PatternKind kind,
                       std::string via) {
    if (std::find(seen.begin(), seen.end(), text) != seen.end()) return;
    seen.push_back(text);
    patterns.push_back({std::move(text), options, kind, std::move(via)});
  };
  add(query_, options_, PatternKind::kLiteral, {});
  // -a: German typed without umlauts (Fruehling) finds them as well.
  if (options_.ignore_accents)
    for (std::string& spelling : UmlautSpellings(query_))
      add(std::move(spelling), options_, PatternKind::kLiteral, {});
  for (const std::string& stem : stems_) {
    add(stem, WholeWord(options_), PatternKind::kStem, stem);
    // Hunspell's German is the reformed spelling: Fluss for our Fluß.
    for (std::string& spelling : SharpSSpellings(stem))
      add(std::move(spelling), WholeWord(options_), PatternKind::kStem, stem);
  }
  for (const auto* forms : {&ld_targets_, &guesses_})
    for (const std::string& form : *forms) {
      add(form, WholeWord(options_), PatternKind::kHeadword, form);
      for (std::string& spelling : SharpSSpellings(form))
        add(std::move(spelling), WholeWord(options_), PatternKind::kHeadword, form);
    }
  return patterns;
}

std::vector<LineMatcher> QueryPlan::Matchers() const {
  std::vector<LineMatcher> matchers;
  for (const PlannedPattern& pattern : Patterns())
    matchers.emplace_back(pattern.text, pattern.options);
  return matchers;
}

}  // namespace szotar
