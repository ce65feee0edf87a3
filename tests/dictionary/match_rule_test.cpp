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
        MatchOptions{true, true, false}, MatchOptions{false, false, false, true},
        MatchOptions{true, false, true, true}}) {
    const ByteFold fold(options);
    std::string folded(all.size(), '\0');
    fold.Apply(all.data(), all.size(), folded.data());
    for (std::size_t i = 0; i < all.size(); ++i)
      ASSERT_EQ(static_cast<unsigned char>(folded[i]), fold(static_cast<unsigned char>(all[i])))
          << "code " << (i % 256) << ", -" << (options.ignore_case ? "i" : "")
          << (options.ignore_accents ? "a" : "") << (options.sharp_s_is_ss ? ", ss" : "");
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
  const ByteFold sharp_s(MatchOptions{false, false, false, true});
  EXPECT_EQ(apply(sharp_s, "Straße Äß"), Cwi("Strase Äs"));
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

// ß as ss on its own, as a word's stem is matched: case and accents count
// as without it, and a match over a ß covers the whole of it.
TEST(LineMatcher, FindsSharpSAsDoubleS) {
  MatchOptions sharp_s;
  sharp_s.sharp_s_is_ss = true;
  MatchOptions sharp_s_word = sharp_s;
  sharp_s_word.whole_word = true;
  const struct {
    const char* query;
    MatchOptions options;
    const char* line;
    bool found;
    std::size_t start, length;
  } cases[] = {
      {"Fluss", sharp_s_word, "Fluß (r)      folyó", true, 0, 4},
      {"fluss", sharp_s_word, "der Fluß", true, 4, 4},  // the capitalised form
      {"Fluss", sharp_s_word, "Fluss (r)     folyó", true, 0, 5},
      {"Fluss", sharp_s_word, "Flußpferd (s) víziló", false, 0, 0},
      {"Fluss", sharp_s, "Flußpferd (s) víziló", true, 0, 4},
      {"Fluss", sharp_s, "FLUSS", false, 0, 0},         // case counts
      {"Fluss", sharp_s, "Flüsse (Pl.)", false, 0, 0},  // accents count
      {"daß", sharp_s_word, "dass", true, 0, 4},
      {"daß", sharp_s_word, "das Haus", false, 0, 0},
      {"Ma", sharp_s, "Maß (s)", true, 0, 2},
      {"as", sharp_s, "Maß (s)", true, 1, 2},  // a part of ß covers all of it
  };
  for (const auto& c : cases) {
    const auto match = LineMatcher(Cwi(c.query), c.options).Find(Cwi(c.line));
    ASSERT_EQ(match.has_value(), c.found) << c.query << " in " << c.line;
    if (match) {
      EXPECT_EQ(match->start, c.start) << c.query << " in " << c.line;
      EXPECT_EQ(match->length, c.length) << c.query << " in " << c.line;
    }
  }
}

}  // namespace
}  // namespace szotar
