// Whole look-ups on the headless device, screen after screen through the
// program's loop, as a user would go through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/run_program.h"
#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Harness;
using test_support::Picture;
using test_support::SamePicture;
using test_support::Times;

using Screens = std::vector<ScreenId>;

std::vector<std::string> Entries(const std::string& word, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(word + " " + std::to_string(i) + "     ad");
  return lines;
}

TEST(LookupFlow, TwoPagesThenNoAndYesEndWithTheFarewell) {
  Harness h;
  h.dictionary.Write("a01.txt", {"abgeben s.   átad"});
  h.dictionary.Write("g01.txt", Entries("geben", 19));
  h.TypeLine(1000, "geben");
  h.device.Type(10'000, " ");  // at the page break
  h.device.Type(20'000, "n");  // go on working? no
  h.device.Type(30'000, "i");  // really quit? yes
  EXPECT_EQ(h.RunFrom(ScreenId::kSearch),
            (Screens{ScreenId::kSearch, ScreenId::kResult, ScreenId::kContinue, ScreenId::kQuit,
                     ScreenId::kFarewell}));
  EXPECT_EQ(h.program.MatchCount, 20);
  // Curtain, 15 hits, page break, 5 hits, the wait, two curtains, farewell.
  EXPECT_EQ(h.device.Delays(), Times({{11, 50},
                                      {15, 50},
                                      {15, 50},
                                      {5, 50},
                                      {1, 1500},
                                      {11, 50},
                                      {11, 50},
                                      {1, 1000},
                                      {3, 400},
                                      {20, 50}}));
  EXPECT_EQ(h.device.Now(), 30'000 + 550 + 1000 + 1200 + 1000);
  EXPECT_TRUE(SamePicture(h.console.grid(), Picture(7, 0)));
  EXPECT_EQ(h.console.ReadCursorShape(), 0x0607);
  EXPECT_EQ(h.device.PendingKeys(), 0u);
}

TEST(LookupFlow, SecondPageHoldsTheLastFiveHitsUnderTheQuestion) {
  Harness h;
  h.dictionary.Write("g01.txt", Entries("geben", 20));
  h.TypeLine(1000, "geben");
  h.device.Type(10'000, " ");
  h.device.Type(20'000, "i");
  h.TypeLine(40'000, "");  // the next search screen: an empty line
  EXPECT_EQ(h.RunFrom(ScreenId::kSearch),
            (Screens{ScreenId::kSearch, ScreenId::kResult, ScreenId::kContinue, ScreenId::kSearch,
                     ScreenId::kColour}));
  const auto& asking = h.ShownAt(19'999).grid;
  EXPECT_EQ(test_support::GridText(asking, 5, 3, 24), "DOLGOZUNK MÉG (I/N) ?...");
  EXPECT_EQ(test_support::GridText(asking, 62, 2, 8), "2. oldal");
  EXPECT_EQ(test_support::GridText(asking, 62, 4, 12), "Össz. 20 szó");
  for (int i = 16; i <= 20; ++i)
    EXPECT_EQ(test_support::GridText(asking, 3, i - 6, 15),
              "geben " + std::to_string(i) + "     ad");
  EXPECT_EQ(test_support::GridText(asking, 1, 15, 3), "╚══");
  // Back on the search screen the counters start again.
  EXPECT_EQ(h.program.MatchCount, 0);
  EXPECT_EQ(h.program.Query, "");
}

TEST(LookupFlow, QuitDeclinedAfterANotFoundSearchLeadsBackToTheSearchScreen) {
  Harness h;
  h.TypeLine(1000, "xyz");
  h.device.Type(10'000, "N");
  h.device.Type(20'000, "N");
  EXPECT_EQ(h.RunFrom(ScreenId::kSearch),
            (Screens{ScreenId::kSearch, ScreenId::kResult, ScreenId::kContinue, ScreenId::kQuit,
                     ScreenId::kSearch}));
  EXPECT_EQ(h.device.Bells().size(), 1u);
  EXPECT_EQ(test_support::GridText(h.ShownAt(30'000).grid, 7, 7, 5), "Kérem");
}

TEST(LookupFlow, TypingDuringTheSearchCurtainIsDiscarded) {
  Harness h;
  h.dictionary.Write("g01.txt", {"geben      ad"});
  h.TypeLine(1000, "geben");
  h.device.Type(1200, "i");  // during the curtain into the result screen
  h.device.Type(20'000, "n");
  const Screens entered = h.RunFrom(ScreenId::kSearch);
  // The stray i was drained; the n answers and leads to the quit question.
  EXPECT_EQ(entered.back(), ScreenId::kQuit);
}

// --no-animation: the same screens and keys, but no pause anywhere; the
// clock moves only while a screen waits for a key.
TEST(LookupFlow, WithoutAnimationEveryScreenGoesOnAtOnceAndStillWaitsForKeys) {
  Harness h;
  h.console.SetDelaysSkipped(true);
  h.dictionary.Write("g01.txt", Entries("geben", 19));
  h.device.Type(1000, "x");  // the title's key
  h.TypeLine(2000, "geben");
  h.device.Type(3000, " ");  // at the page break
  h.device.Type(4000, "n");
  h.device.Type(5000, "i");
  EXPECT_EQ(h.RunFrom(ScreenId::kTitle),
            (Screens{ScreenId::kTitle, ScreenId::kSearch, ScreenId::kResult, ScreenId::kContinue,
                     ScreenId::kQuit, ScreenId::kFarewell}));
  EXPECT_EQ(h.device.Delays(), std::vector<int>{});
  EXPECT_EQ(h.device.Now(), 5000);

  // The title stands complete in white from the start, waiting for its key.
  const auto& title = h.ShownAt(0).grid;
  EXPECT_EQ(test_support::GridText(title, 28, 10, 24), " N É M E T - M A G Y A R");
  EXPECT_EQ(test_support::GridText(title, 32, 18, 16), "Verziószám : 3.7");
  for (int column = 28; column < 52; ++column)
    EXPECT_EQ(title[CellIndex(column, 10)].colour, 15) << column;
  // The first page waits for its key, full.
  const auto& page = h.ShownAt(2999).grid;
  EXPECT_EQ(test_support::GridText(page, 62, 4, 12), "Össz. 15 szó");
  EXPECT_EQ(test_support::GridText(page, 3, 24, 8), "geben 15");
  // The farewell has run to its end: the screen as the program leaves it.
  EXPECT_TRUE(SamePicture(h.console.grid(), Picture(7, 0)));
  EXPECT_EQ(h.device.PendingKeys(), 0u);
}

}  // namespace
}  // namespace szotar
