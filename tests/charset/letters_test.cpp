#include "charset/letters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;

unsigned char Code(const char* utf8) {
  const std::string cwi = Cwi(utf8);
  EXPECT_EQ(cwi.size(), 1u) << utf8;
  return static_cast<unsigned char>(cwi[0]);
}

TEST(CwiLetters, TheLettersAreExactlyTheLatinLettersOfTheSet) {
  const std::string letters =
      Cwi("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
          "äöüÄÖÜáéíóőúűÁÉÍÓŐÚŰâàåêëèïîçÇñÑæÆß");
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(kCwiLetters[c].letter, letters.find(static_cast<char>(c)) != std::string::npos)
        << "code " << c;
}

TEST(CwiLetters, CasePartnersPairCapitalsWithSmallLetters) {
  const struct {
    const char *small, *capital;
  } pairs[] = {{"a", "A"}, {"z", "Z"}, {"ä", "Ä"}, {"ö", "Ö"}, {"ü", "Ü"},
               {"á", "Á"}, {"é", "É"}, {"í", "Í"}, {"ó", "Ó"}, {"ő", "Ő"},
               {"ú", "Ú"}, {"ű", "Ű"}, {"ç", "Ç"}, {"ñ", "Ñ"}, {"æ", "Æ"}};
  for (const auto& pair : pairs) {
    const unsigned char small = Code(pair.small), capital = Code(pair.capital);
    EXPECT_EQ(kCwiLetters[small].partner, capital) << pair.small;
    EXPECT_EQ(kCwiLetters[capital].partner, small) << pair.capital;
    EXPECT_FALSE(kCwiLetters[small].capital) << pair.small;
    EXPECT_TRUE(kCwiLetters[capital].capital) << pair.capital;
  }
  // Small letters whose capital the set lacks, and what is no letter at all.
  for (const char* alone :
       {"â", "à", "å", "ê", "ë", "è", "ï", "î", "ß", "1", " ", "ª", "«", "α", "─", "µ"}) {
    const unsigned char c = Code(alone);
    EXPECT_EQ(kCwiLetters[c].partner, c) << alone;
    EXPECT_FALSE(kCwiLetters[c].capital) << alone;
  }
  for (int c = 0; c < 256; ++c) EXPECT_EQ(kCwiLetters[kCwiLetters[c].partner].partner, c) << c;
}

TEST(CwiLetters, BaseLettersKeepTheCaseAndSpellSharpSAsTwo) {
  const struct {
    const char *letter, *base;
  } cases[] = {{"k", "k"}, {"K", "K"}, {"á", "a"}, {"Á", "A"},  {"ä", "a"},  {"å", "a"},
               {"ő", "o"}, {"Ő", "O"}, {"ű", "u"}, {"Ű", "U"},  {"è", "e"},  {"î", "i"},
               {"Í", "I"}, {"ç", "c"}, {"Ñ", "N"}, {"ß", "ss"}, {"æ", "ae"}, {"Æ", "AE"},
               {"1", ""},  {"ª", ""},  {"─", ""},  {"α", ""}};
  for (const auto& c : cases) EXPECT_EQ(kCwiLetters[Code(c.letter)].base, c.base) << c.letter;
  EXPECT_EQ(kCwiSharpS, Code("ß"));
}

// A search also tries the query with its first letter raised by a fixed
// table: a-z and á é ü ö only; every other code, ä í ó ő ú ű among them,
// stays itself.
TEST(CwiLetters, FirstCapitalRaisesOnlyTheSmallLettersAndFourAccentedOnes) {
  std::map<unsigned char, unsigned char> raised;
  for (char c = 'a'; c <= 'z'; ++c)
    raised[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c - 'a' + 'A');
  for (const auto& [small, capital] :
       {std::pair{"á", "Á"}, std::pair{"é", "É"}, std::pair{"ü", "Ü"}, std::pair{"ö", "Ö"}})
    raised[Code(small)] = Code(capital);
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    const auto it = raised.find(code);
    EXPECT_EQ(kCwiLetters[c].first_capital, it == raised.end() ? code : it->second) << c;
  }
}

}  // namespace
}  // namespace szotar
