// The German rules for forms Hunspell leaves alone: each form must bring
// the dictionary form among its guesses.
#include "dictionary/german_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;

bool Has(const std::vector<std::string>& guesses, std::string_view utf8) {
  return std::find(guesses.begin(), guesses.end(), Cwi(utf8)) != guesses.end();
}

TEST(GermanForms, GuessesTheDictionaryFormOfWhatHunspellLeaves) {
  const struct {
    const char* form;
    const char* wanted;
  } cases[] = {
      {"Männer", "Mann"},         {"Bücher", "Buch"},          {"Büchern", "Buch"},
      {"Hände", "Hand"},          {"Äpfel", "Apfel"},          {"Mütter", "Mutter"},
      {"gespielt", "spielen"},    {"gemacht", "machen"},       {"gefahren", "fahren"},
      {"eingeladen", "einladen"}, {"aufgeräumt", "aufräumen"}, {"geändert", "ändern"},
      {"studiert", "studieren"},  {"länger", "lang"},          {"kälteste", "kalt"},
      {"schöner", "schön"},       {"größer", "groß"},          {"kleinste", "klein"},
  };
  for (const auto& c : cases) {
    const auto guesses = GermanFormCandidates(Cwi(c.form));
    EXPECT_TRUE(Has(guesses, c.wanted)) << c.form << " -> " << c.wanted;
    EXPECT_FALSE(Has(guesses, c.form)) << c.form << " among its own guesses";
  }
}

TEST(GermanForms, ReadsAWordInCapitalsAsANoun) {
  const struct {
    const char* word;
    const char* noun;  // "" for none
  } cases[] = {
      {"MÄNNER", "Männer"}, {"ÄPFEL", "Äpfel"}, {"HAUS", "Haus"}, {"Männer", ""},
      {"mÄNNER", ""},       {"A", ""},          {"ABC-X", ""},    {"GUTEN MORGEN", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AsWrittenNoun(Cwi(c.word)), Cwi(c.noun)) << c.word;
}

TEST(GermanForms, GuessesNothingForShortWordsAndPhrases) {
  EXPECT_TRUE(GermanFormCandidates("er").empty());
  EXPECT_TRUE(GermanFormCandidates("guten Morgen").empty());
  for (const std::string& guess : GermanFormCandidates("Ster")) EXPECT_GE(guess.size(), 2u);
}

TEST(GermanForms, JoinsTheParticleOfASeparableVerbToItsInfinitives) {
  const std::string text = Cwi("räumt auf");
  const auto split = SplitSeparable(text);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->verb, Cwi("räumt"));
  EXPECT_EQ(split->particle, "auf");
  EXPECT_EQ(SplitSeparable("lädt ein")->particle, "ein");
  for (const char* not_separable : {"guten Morgen", "auf", " auf", "geht aufs", "geht auf dich"})
    EXPECT_FALSE(SplitSeparable(Cwi(not_separable))) << not_separable;

  const std::vector<std::string> infinitives = {Cwi("räumen"), "raum", "laden"};
  const auto joined = SeparableCandidates("auf", infinitives);
  EXPECT_EQ(joined, (std::vector<std::string>{Cwi("aufräumen"), "aufladen"}));
}

}  // namespace
}  // namespace szotar
