#include "dictionary/dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/charset.h"
#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;

TEST(CapitaliseFirst, MapsTheFirstLetterByTheTable) {
  const struct {
    const char* query;
    const char* capitalised;
  } cases[] = {
      {"not", "Not"},
      {"a", "A"},
      {"zug", "Zug"},
      {"álom", "Álom"},
      {"élet", "Élet"},
      {"über", "Über"},
      {"öl", "Öl"},
      {"Not", "Not"},
      {"Über", "Über"},
      {"äpfel", "äpfel"},
      {"íz", "íz"},
      {"óra", "óra"},
      {"ő", "ő"},
      {"úr", "úr"},
      {"űr", "űr"},
      {"1a", "1a"},
      {"+A", "+A"},
      {" geben", " geben"},
      {"//", "//"},
      {"ßa", "ßa"},
      {"nicht not", "Nicht not"},  // only the first character changes
  };
  for (const auto& c : cases)
    EXPECT_EQ(CwiToUtf8(CapitaliseFirst(Cwi(c.query))), c.capitalised) << c.query;
  EXPECT_EQ(CapitaliseFirst(""), "");
}

TEST(LineMatches, IsAPlainCaseSensitiveSubstringTest) {
  const struct {
    const char* line;
    const char* query;
    bool matches;
  } cases[] = {
      {"Not (e)        szükség", "not", true},  // through the capitalised query
      {"not            nem", "Not", false},
      {"abgeben s.     átad", "geben", true},
      {"abgeben s.     átad", " geben", false},
      {"Übung (e)      gyakorlat", "übung", true},
      {"Ärger (r)      bosszúság", "ärger", false},  // ä is not mapped
      {"", "a", false},
      {"kurz", "kurzweilig", false},  // longer than the line
  };
  for (const auto& c : cases) {
    const std::string query = Cwi(c.query);
    EXPECT_EQ(LineMatches(Cwi(c.line), query, CapitaliseFirst(query)), c.matches)
        << c.line << " / " << c.query;
  }
}

TEST(LocateHit, PrefersTheTypedFormEvenWhenTheCapitalComesFirst) {
  const struct {
    const char* line;
    const char* query;
    const char* text;
    int position;
  } cases[] = {
      {"Not und not", "not", "not", 9},
      {"Die Not", "not", "Not", 5},
      {"not", "not", "not", 1},
      {"Ölung und ölen", "öl", "öl", 11},
      {"xxgebengeben", "geben", "geben", 3},  // the first occurrence
  };
  for (const auto& c : cases) {
    const std::string query = Cwi(c.query), capitalised = CapitaliseFirst(query);
    const HitLocation hit = LocateHit(Cwi(c.line), query, capitalised);
    EXPECT_EQ(CwiToUtf8(hit.text), c.text) << c.line;
    EXPECT_EQ(hit.position, c.position) << c.line;
  }
}

TEST(DictionaryFileName, NamesTheFilesInScanOrder) {
  EXPECT_EQ(DictionaryFileName(0), "a01.txt");
  EXPECT_EQ(DictionaryFileName(1), "a02.txt");
  EXPECT_EQ(DictionaryFileName(2), "b01.txt");
  EXPECT_EQ(DictionaryFileName(51), "z02.txt");
}

}  // namespace
}  // namespace szotar
