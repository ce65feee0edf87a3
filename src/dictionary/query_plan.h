// What a search for a learner's query looks for beside the query itself:
// the query's other spellings (-a: ae for ä), its stems (--stem) as whole
// words with ß for ss, the German forms the rules guess and the forms that
// its "ld." lines point to, as the lines whose headword they are. The
// patterns come in a fixed order, the literal query first, since a hit is
// named by the first pattern that matches it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/match_rule.h"

namespace szotar {

class Stemmer;

// How a pattern's matches count.
enum class PatternKind : unsigned char {
  kLiteral,   // the query or one of its spellings, under the user's options
  kStem,      // a stem, as a whole word
  kHeadword,  // only lines whose German headword it is
};

struct PlannedPattern {
  std::string text;  // CWI-2
  MatchOptions options;
  PatternKind kind;
  std::string via;  // what found the hit: empty for the query, else the stem or form
};

class QueryPlan {
 public:
  // `stemmer`: null without --stem. `query`: CWI-2, not empty.
  QueryPlan(std::string_view query, const MatchOptions& options, const Stemmer* stemmer);

  // The forms whose "ld." lines lead on (the query, its stems, the finite
  // verb of a separable verb and its stems); empty without --stem.
  const std::vector<std::string>& ld_forms() const { return ld_forms_; }
  // The form an "ld." line points to when its German part is one of
  // ld_forms, else nothing.
  struct LdStep {
    std::string target;  // gehen
    bool of_verb;        // from a separable verb's finite verb (lädt of lädt ein)
  };
  std::optional<LdStep> LdTarget(std::string_view line) const;
  // Takes a form an "ld." line pointed to (each once): of a separable
  // verb's finite verb, only the particle joined to it (einladen, not
  // laden).
  void AddLdTarget(const LdStep& step);

  // The patterns, the literal query first; then the stems, then the
  // headword forms. Each text once.
  std::vector<PlannedPattern> Patterns() const;
  // The same as matchers, in the same order.
  std::vector<LineMatcher> Matchers() const;

  const std::vector<std::string>& stems() const { return stems_; }

 private:
  std::string query_;
  MatchOptions options_;
  bool stemming_;
  std::vector<std::string> stems_;
  std::vector<std::string> guesses_;  // the German rules' forms, and separable verbs
  std::string particle_;              // of a separable verb, or empty
  std::vector<std::string> ld_forms_;
  std::vector<LineMatcher> ld_matchers_;
  std::size_t verb_forms_from_ = 0;  // ld_forms_ from here on are the finite verb's
  std::vector<std::string> ld_targets_;
};

// Whether a line's German headword is `word` under `matcher`'s options.
bool HeadwordIs(std::string_view line, const LineMatcher& matcher);

}  // namespace szotar
