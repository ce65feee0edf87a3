// What a learner's query is searched as: its spellings, its stems, the
// forms its "ld." lines point to and the German rules' forms, in order.
#include "dictionary/query_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/stemmer.h"
#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;

struct Shown {
  std::string text;
  PatternKind kind;
  std::string via;
  bool whole_word;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Patterns(const QueryPlan& plan) {
  std::vector<Shown> shown;
  for (const PlannedPattern& p : plan.Patterns())
    shown.push_back({p.text, p.kind, p.via, p.options.whole_word});
  return shown;
}

const Stemmer& Installed() {
  static const Stemmer stemmer = Stemmer::Load("");
  return stemmer;
}

TEST(QueryPlan, WithoutStemsIsTheQueryAndWithAccentsItsUmlautSpellings) {
  const QueryPlan plain("Fruehling", {}, nullptr);
  EXPECT_EQ(Patterns(plain), (std::vector<Shown>{{"Fruehling", PatternKind::kLiteral, "", false}}));
  EXPECT_TRUE(plain.ld_forms().empty());

  const QueryPlan accents("Fruehling", MatchOptions{false, true, false}, nullptr);
  EXPECT_EQ(Patterns(accents),
            (std::vector<Shown>{{"Fruehling", PatternKind::kLiteral, "", false},
                                {Cwi("Frühling"), PatternKind::kLiteral, "", false}}));
}

TEST(QueryPlan, SearchesStemsAsWholeWordsWithTheOlderSharpS) {
  const QueryPlan plan(Cwi("Flüsse"), {}, &Installed());
  const auto patterns = Patterns(plan);
  ASSERT_GE(patterns.size(), 3u);
  EXPECT_EQ(patterns[0], (Shown{Cwi("Flüsse"), PatternKind::kLiteral, "", false}));
  EXPECT_EQ(patterns[1], (Shown{"Fluss", PatternKind::kStem, "Fluss", true}));
  EXPECT_EQ(patterns[2], (Shown{Cwi("Fluß"), PatternKind::kStem, "Fluss", true}));
}

TEST(QueryPlan, FollowsTheLdLinesOfTheQueryAndItsStemsOnly) {
  QueryPlan plan("ging", {}, &Installed());
  const auto target = [&plan](std::string_view line) {
    const auto step = plan.LdTarget(line);
    return step ? std::optional<std::string>(step->target) : std::nullopt;
  };
  EXPECT_EQ(target("ging                ld. gehen"), "gehen");
  EXPECT_EQ(target("Ging                ld. gehen"), "gehen");
  EXPECT_EQ(target("entging             ld. entgehen"), std::nullopt);
  EXPECT_EQ(target("ging                gehen"), std::nullopt);
  EXPECT_EQ(target("ging"), std::nullopt);
  plan.AddLdTarget(*plan.LdTarget("ging                ld. gehen"));
  plan.AddLdTarget(*plan.LdTarget("ging                ld. gehen"));
  const auto patterns = Patterns(plan);
  EXPECT_EQ(patterns.back(), (Shown{"gehen", PatternKind::kHeadword, "gehen", true}));
  EXPECT_EQ(std::count_if(patterns.begin(), patterns.end(),
                          [](const Shown& p) { return p.text == "gehen"; }),
            1);
}

TEST(QueryPlan, JoinsASeparableVerbsParticleToWhatItsFiniteVerbComesFrom) {
  QueryPlan stems(Cwi("räumt auf"), {}, &Installed());
  const auto patterns = Patterns(stems);
  EXPECT_NE(std::find(patterns.begin(), patterns.end(),
                      Shown{Cwi("aufräumen"), PatternKind::kHeadword, Cwi("aufräumen"), true}),
            patterns.end());

  QueryPlan ld(Cwi("lädt ein"), {}, &Installed());
  const auto step = ld.LdTarget(Cwi("lädt               ld. laden"));
  ASSERT_TRUE(step);
  EXPECT_EQ(step->target, "laden");
  EXPECT_TRUE(step->of_verb);
  ld.AddLdTarget(*step);
  const auto joined = Patterns(ld);
  EXPECT_NE(std::find(joined.begin(), joined.end(),
                      Shown{"einladen", PatternKind::kHeadword, "einladen", true}),
            joined.end());
  // laden itself is not what "lädt ein" means.
  EXPECT_EQ(
      std::find_if(joined.begin(), joined.end(), [](const Shown& p) { return p.text == "laden"; }),
      joined.end());
}

TEST(QueryPlan, TellsALinesHeadword) {
  const LineMatcher gehen("gehen", MatchOptions{false, false, true});
  EXPECT_TRUE(HeadwordIs("gehen               megy", gehen));
  EXPECT_TRUE(HeadwordIs("gehen +zu+D         elmegy vkihez", gehen));
  EXPECT_FALSE(HeadwordIs("ausgehen            kimegy", gehen));
  EXPECT_FALSE(HeadwordIs("zu Fuß gehen        gyalog megy", gehen));
}

}  // namespace
}  // namespace szotar
