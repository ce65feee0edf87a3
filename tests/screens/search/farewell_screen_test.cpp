#include "screens/search/farewell_screen.h"

#include <gtest/gtest.h>

#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Harness;
using test_support::Picture;
using test_support::SamePicture;
using test_support::Times;

Picture FarewellPicture(int text, int background, int texts_colour) {
  Picture p(text, background);
  p.Frame(20, 10, 60, 15, text).Fill(22, 16, 62, 16, "▀", text).Fill(62, 11, 62, 15, "█", text);
  p.Text(25, 11, texts_colour, " V I S Z O N T L Á T Á S R A !");
  p.Text(25, 14, texts_colour, "A U F   W I E D E R S E H E N !");
  return p;
}

TEST(FarewellScreen, ShowsTheTextsInFourColoursWithTheirWaits) {
  const struct {
    int text, background;
    int colours[4];
  } cases[] = {{10, 0, {15, 10, 2, 0}}, {3, 1, {15, 3, 11, 1}}, {12, 4, {15, 12, 4, 4}}};
  for (const auto& c : cases) {
    Harness h({static_cast<std::uint16_t>(c.text), static_cast<std::uint16_t>(c.background)});
    h.ClearInUserColours();
    EXPECT_EQ(FarewellScreen(h.program), ScreenId::kEnd);
    const std::int64_t pass_at[4] = {0, 1000, 1400, 1800};
    for (int pass = 0; pass < 4; ++pass)
      EXPECT_TRUE(SamePicture(h.ShownAt(pass_at[pass]).grid,
                              FarewellPicture(c.text, c.background, c.colours[pass])))
          << "text colour " << c.text << ", pass " << pass + 1;
    EXPECT_EQ(h.device.Delays(), Times({{1, 1000}, {3, 400}, {20, 50}}));
  }
}

TEST(FarewellScreen, ScrollsTheBoxAwayUpwardsFromRow10) {
  Harness h({10, 1});
  h.ClearInUserColours();
  FarewellScreen(h.program);
  // After the first of the 20 passes the top edge has gone.
  const Picture before = FarewellPicture(10, 1, 1);
  Picture expected(before.grid(), 1);
  for (int row = 10; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      expected.at(column, row) = before.grid()[CellIndex(column, row + 1)];
  expected.Blank(1, 25, 80, 25, 7, 1);
  EXPECT_TRUE(SamePicture(h.ShownAt(2200).grid, expected));
  // After the last one rows 10-25 are blank.
  Picture gone(10, 1);
  gone.Blank(1, 10, 80, 25, 7, 1);
  EXPECT_TRUE(SamePicture(h.ShownAt(2200 + 19 * 50).grid, gone));
}

TEST(FarewellScreen, LeavesTheConsoleBlankLightGreyOnBlackWithTheCursorBack) {
  Harness h({14, 3});
  h.ClearInUserColours();
  h.program.SavedCursorShape = 0x0D0E;
  h.console.SetCursorShape(0x2000);
  FarewellScreen(h.program);
  EXPECT_TRUE(SamePicture(h.console.grid(), Picture(7, 0)));
  EXPECT_EQ(h.console.ReadCursorShape(), 0x0D0E);
  EXPECT_EQ(h.console.CursorColumn(), 1);
  EXPECT_EQ(h.console.CursorRow(), 1);
  EXPECT_EQ(h.console.TextColour(), 7);
  EXPECT_EQ(h.console.Background(), 0);
  EXPECT_FALSE(h.console.Blinking());
}

}  // namespace
}  // namespace szotar
