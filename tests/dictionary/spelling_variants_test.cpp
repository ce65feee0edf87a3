// Other spellings a search tries: umlauts typed as two letters, ss for ß.
#include "dictionary/spelling_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;

std::vector<std::string> CwiAll(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* text : utf8) out.push_back(Cwi(text));
  return out;
}

TEST(SpellingVariants, WritesTypedUmlautsAsUmlautsInEveryCombination) {
  EXPECT_EQ(UmlautSpellings("Fruehling"), CwiAll({"Frühling"}));
  EXPECT_EQ(UmlautSpellings("Woerterbuch"), CwiAll({"Wörterbuch"}));
  EXPECT_EQ(UmlautSpellings("Aepfel"), CwiAll({"Äpfel"}));
  EXPECT_EQ(UmlautSpellings("Muehe oder Uebel"),
            CwiAll({"Mühe oder Uebel", "Muehe oder Übel", "Mühe oder Übel"}));
  EXPECT_TRUE(UmlautSpellings("Haus").empty());
  EXPECT_TRUE(UmlautSpellings("e").empty());
  // Feuer keeps its own spelling first: the variant only adds a pattern.
  EXPECT_EQ(UmlautSpellings("Feuer"), CwiAll({"Feür"}));
}

TEST(SpellingVariants, VariesAtMostTheFirstFourPairs) {
  EXPECT_EQ(UmlautSpellings("aeaeaeaeae").size(), 15u);
  EXPECT_EQ(SharpSSpellings("ssssssssss").size(), 15u);
}

TEST(SpellingVariants, WritesSsAsSharpS) {
  EXPECT_EQ(SharpSSpellings("Fluss"), CwiAll({"Fluß"}));
  EXPECT_EQ(SharpSSpellings("dass"), CwiAll({"daß"}));
  EXPECT_EQ(SharpSSpellings("Schlussstrich"), CwiAll({"Schlußstrich"}));
  EXPECT_TRUE(SharpSSpellings("Haus").empty());
}

}  // namespace
}  // namespace szotar
