// The entry parser over lines of every convention of the dictionary.
#include "dictionary/entry_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace szotar {
namespace {

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

struct EntryCase {
  std::string_view line;
  std::string_view headword;
  std::string_view genders;  // the letters in the order written
  bool plural_only, reflexive, expression;
  std::string_view valency, long_form;
  bool abbreviation;
  std::vector<std::string> labels;
  std::string_view see;
  std::vector<std::string> senses;
};

const EntryCase kEntries[] = {
    {"Haus (s)     h\xA0z & otthon",
     "Haus",
     "s",
     false,
     false,
     false,
     "",
     "",
     false,
     {},
     "",
     {"h\xA0z", "otthon"}},
    {"Dotter (r)(s)   toj\xA0ss\xA0rg\xA0ja",
     "Dotter",
     "rs",
     false,
     false,
     false,
     "",
     "",
     false,
     {},
     "",
     {"toj\xA0ss\xA0rg\xA0ja"}},
    {"Kosten (Pl.)    k\x94lts\x82g",
     "Kosten",
     "",
     true,
     false,
     false,
     "",
     "",
     false,
     {},
     "",
     {"k\x94lts\x82g"}},
    {"abgeben s. +mit+D   foglalkozik vmivel",
     "abgeben",
     "",
     false,
     true,
     false,
     "+mit+D",
     "",
     false,
     {},
     "",
     {"foglalkozik vmivel"}},
    {"dank +A/+D   vminek k\x94sz\x94nhet\x93"
     "en",
     "dank",
     "",
     false,
     false,
     false,
     "+A/+D",
     "",
     false,
     {},
     "",
     {"vminek k\x94sz\x94nhet\x93"
      "en"}},
    {"abweichen            elt\x82r & k\x81l\x94nb\x94zik",
     "abweichen",
     "",
     false,
     false,
     false,
     "",
     "",
     false,
     {},
     "",
     {"elt\x82r", "k\x81l\x94nb\x94zik"}},
    {"brach     ld. brechen", "brach", "", false, false, false, "", "", false, {}, "brechen", {}},
    {"// das d\x81rfte so sein           meglehet //",
     "das d\x81rfte so sein",
     "",
     false,
     false,
     true,
     "",
     "",
     false,
     {},
     "",
     {"meglehet"}},
    {"// Ansto\xE1 nehmen +an+D  megütközik vmin //",
     "Ansto\xE1 nehmen",
     "",
     false,
     false,
     true,
     "+an+D",
     "",
     false,
     {},
     "",
     {"megütközik vmin"}},
    {"Dir. (Direktor)   /r\x94v./ igazgat\xA2",
     "Dir.",
     "",
     false,
     false,
     false,
     "",
     "Direktor",
     true,
     {},
     "",
     {"igazgat\xA2"}},
    {"s. (siehe)  /r\x94v./ l\xA0sd & ld.",
     "s.",
     "",
     false,
     false,
     false,
     "",
     "siehe",
     true,
     {},
     "",
     {"l\xA0sd", "ld."}},
    {"Erdapfel (r)  /osztr./ burgonya & krumpli",
     "Erdapfel",
     "r",
     false,
     false,
     false,
     "",
     "",
     false,
     {"osztr."},
     "",
     {"burgonya", "krumpli"}},
    {"J\x84nner (r)  /r\x94v./ /osztr./ janu\xA0r & jan.",
     "J\x84nner",
     "r",
     false,
     false,
     false,
     "",
     "",
     true,
     {"osztr."},
     "",
     {"janu\xA0r", "jan."}},
    {"am (an dem)  -n\xA0l/-n\x82l",
     "am",
     "",
     false,
     false,
     false,
     "",
     "an dem",
     false,
     {},
     "",
     {"-n\xA0l/-n\x82l"}},
    {"Israeli (r)(e)  izraeli (f\x82rfi, n\x93)",
     "Israeli",
     "re",
     false,
     false,
     false,
     "",
     "",
     false,
     {},
     "",
     {"izraeli (f\x82rfi, n\x93)"}},
    // UTF-8 text is read the same way.
    {"Erdapfel (r)  /osztr./ burgonya",
     "Erdapfel",
     "r",
     false,
     false,
     false,
     "",
     "",
     false,
     {"osztr."},
     "",
     {"burgonya"}},
    // A label need not be shortened; an "&" in brackets is within a meaning.
    {"Arsch (r)  /durva/ segg & seggfej",
     "Arsch",
     "r",
     false,
     false,
     false,
     "",
     "",
     false,
     {"durva"},
     "",
     {"segg", "seggfej"}},
    {"derjenige  az (aki & amely) & ez",
     "derjenige",
     "",
     false,
     false,
     false,
     "",
     "",
     false,
     {},
     "",
     {"az (aki & amely)", "ez"}},
    {"(s)  only a mark", "(s)", "", false, false, false, "", "", false, {}, "", {"only a mark"}},
    {"alone", "alone", "", false, false, false, "", "", false, {}, "", {}},
};

TEST(EntryParts, EveryConventionIsParsed) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(std::string(c.line));
    const EntryParts parts = SplitEntry(c.line);
    const GermanParts german = ParseGerman(parts.german);
    EXPECT_EQ(german.headword, c.headword);
    EXPECT_EQ(std::string_view(german.genders, german.gender_count), c.genders);
    EXPECT_EQ(german.plural_only, c.plural_only);
    EXPECT_EQ(german.reflexive, c.reflexive);
    EXPECT_EQ(german.expression, c.expression);
    EXPECT_EQ(german.valency, c.valency);
    EXPECT_EQ(german.long_form, c.long_form);
    EXPECT_EQ(Headword(parts.german), c.headword);
    const HungarianParts hungarian = ParseHungarian(parts.hungarian);
    EXPECT_EQ(hungarian.abbreviation, c.abbreviation);
    EXPECT_EQ(Strings(hungarian.labels), c.labels);
    EXPECT_EQ(hungarian.see, c.see);
    EXPECT_EQ(Strings(hungarian.senses), c.senses);
  }
}

TEST(EntryParts, TheGapIsTwoBlanksOrMore) {
  const EntryParts parts = SplitEntry("Haus (s)   ház");
  EXPECT_EQ(parts.german, "Haus (s)");
  EXPECT_EQ(parts.hungarian, "ház");
  EXPECT_EQ(parts.hungarian_at, 11u);
  EXPECT_EQ(SplitEntry("a b").hungarian, "");
}

TEST(EntryParts, AnyMeaningStopsAtTheFirstYes) {
  std::vector<std::string> seen;
  EXPECT_TRUE(AnyMeaning("/osztr./ egy & kettő & három //", [&](std::string_view m) {
    seen.emplace_back(m);
    return m == "kettő";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"egy", "kettő"}));
  EXPECT_FALSE(AnyMeaning("ld. gehen", [](std::string_view) { return true; }));
}

TEST(EntryParts, ReverseHeadwordsKeepTheValencyAsExplanation) {
  struct {
    std::string_view meaning, headword, explanation;
  } const cases[] = {
      {"ház", "ház", ""},
      {"foglalkozik vmivel", "foglalkozik", "vmivel"},
      {"elhatárolódik vkitől/vmitől", "elhatárolódik", "vkitől/vmitől"},
      {"vkinek a címén (levélen)", "a címén", "vkinek (levélen)"},
      {"-nál/-nél & mellett", "-nál/-nél & mellett", ""},
      {"izraeli (férfi, nő)", "izraeli", "(férfi, nő)"},
      {"vmi", "vmi", ""},
      {"kémlel vmi után", "kémlel", "vmi után"},
      {"tiltakozik vmi ellen", "tiltakozik", "vmi ellen"},
      {"kedves vkivel szemben", "kedves", "vkivel szemben"},
      // A valency with only its postposition is found under the postposition.
      {"vkivel/vmivel együtt", "együtt", "vkivel/vmivel"},
      {"vki/vmi helyett", "helyett", "vki/vmi"},
      {"vmi körül (körben)", "körül", "vmi (körben)"},
      {"az (aki & amely)", "az", "(aki & amely)"},
      {"vmire", "vmire", ""},
      {"ír vmiről egy levelet", "ír egy levelet", "vmiről"},
      {"vele", "vele", ""},
      {"(biz.)", "(biz.)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.meaning));
    const HungarianHeadword reverse = ReverseHeadword(c.meaning);
    EXPECT_EQ(reverse.headword, c.headword);
    EXPECT_EQ(reverse.explanation, c.explanation);
  }
}

}  // namespace
}  // namespace szotar
