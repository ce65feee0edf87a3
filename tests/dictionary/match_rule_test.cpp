// The folds behind -i and -a: every code of the character set, on the
// vector loop and byte by byte alike.
#include "dictionary/match_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;

TEST(ByteFold, FoldsEveryCodeTheSameWayInBlocksAndOneByOne) {
  std::string all;
  for (int round = 0; round < 3; ++round)
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (const MatchOptions options :
       {MatchOptions{true, false, false}, MatchOptions{false, true, false},
        MatchOptions{true, true, false}}) {
    const ByteFold fold(options);
    std::string folded(all.size(), '\0');
    fold.Apply(all.data(), all.size(), folded.data());
    for (std::size_t i = 0; i < all.size(); ++i)
      ASSERT_EQ(static_cast<unsigned char>(folded[i]), fold(static_cast<unsigned char>(all[i])))
          << "code " << (i % 256) << ", -" << (options.ignore_case ? "i" : "")
          << (options.ignore_accents ? "a" : "");
  }
}

TEST(ByteFold, MapsTheLettersOfTheCharacterSet) {
  const ByteFold cases(MatchOptions{true, false, false});
  const ByteFold accents(MatchOptions{false, true, false});
  const ByteFold both(MatchOptions{true, true, false});
  const auto apply = [](const ByteFold& fold, std::string_view utf8) {
    std::string text = Cwi(utf8);
    for (char& c : text) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
    return text;
  };
  EXPECT_EQ(apply(cases, "ÄÖÜÁÉÍÓŐÚŰAZ äöüáéíóőúű ß"), Cwi("äöüáéíóőúűaz äöüáéíóőúű ß"));
  EXPECT_EQ(apply(accents, "ÄÖÜÁÉÍÓŐÚŰ äöüáéíóőúű ß"), "AOUAEIOOUU aouaeioouu s");
  EXPECT_EQ(apply(both, "ÄÖÜÁÉÍÓŐÚŰ Straße"), "aouaeioouu strase");
  EXPECT_EQ(apply(both, "1+//(Pl.)"), "1+//(pl.)");
  // The other accented letters of the set; æ is a letter of its own.
  EXPECT_EQ(apply(accents, "âàåêëèïîçÇñÑ æÆ"), Cwi("aaaeeeiicCnN æÆ"));
  EXPECT_EQ(apply(cases, "ÇÑÆ âß"), Cwi("çñæ âß"));
}

TEST(LineMatcher, ComparesWithTheQueryUnderTheOptions) {
  const LineMatcher plain(Cwi("haus"), {});
  EXPECT_TRUE(plain.Equals("Haus"));
  EXPECT_TRUE(plain.Equals("haus"));
  EXPECT_FALSE(plain.Equals("HAUS"));
  EXPECT_TRUE(plain.StartsWith("Hausfrau"));
  const LineMatcher loose(Cwi("strasse"), {true, true, false});
  EXPECT_TRUE(loose.Equals(Cwi("Straße")));
  EXPECT_TRUE(loose.Equals("STRASSE"));
  EXPECT_TRUE(loose.StartsWith(Cwi("Straßenbahn")));
  EXPECT_FALSE(loose.Equals(Cwi("Strase")));
}

}  // namespace
}  // namespace szotar
