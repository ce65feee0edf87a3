#include "screens/kit/screen_kit.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Harness;
using test_support::Picture;
using test_support::Repeat;
using test_support::SamePicture;
using test_support::Times;

// Every row filled with its own letter (row 1 'A' ... row 25 'Y') in
// colour 3 on 5, so moved rows can be told apart.
void FillRowsWithLetters(Console& console) {
  console.SetTextColour(3);
  console.SetBackground(5);
  for (int row = 1; row <= kRows; ++row) {
    console.MoveCursor(1, row);
    for (int column = 1; column <= (row == kRows ? kColumns - 1 : kColumns); ++column)
      console.WriteChar(static_cast<std::uint8_t>('A' + row - 1));
  }
  console.MoveCursor(kColumns, kRows);
}

std::string LetterRow(int original_row) {
  return std::string(kColumns, static_cast<char>('A' + original_row - 1));
}

TEST(ScreenKit, DrawCellLeavesTheCursorOneColumnOnAndWrapsWithoutScrolling) {
  Harness h;
  DrawCell(h.console, 10, 5, 219);
  EXPECT_EQ(h.console.At(10, 5).code, 219);
  EXPECT_EQ(h.console.CursorColumn(), 11);
  EXPECT_EQ(h.console.CursorRow(), 5);

  DrawCell(h.console, 1, 1, 'x');
  DrawCell(h.console, 80, 24, 201);
  EXPECT_EQ(h.console.CursorColumn(), 1);
  EXPECT_EQ(h.console.CursorRow(), 25);
  EXPECT_EQ(h.console.At(1, 1).code, 'x');  // nothing scrolled
  EXPECT_EQ(h.console.At(80, 24).code, 201);
}

TEST(ScreenKit, DrawFrameDrawsEdgesCornersAndRuleAndLeavesTheInside) {
  Harness h;
  h.console.SetTextColour(12);
  for (int row = 1; row <= 8; ++row) {
    h.console.MoveCursor(1, row);
    h.console.WriteText("xxxxxxxxxxxx");
  }
  h.console.SetTextColour(11);
  DrawFrame(h.console, 3, 2, 9, 7, 4);
  const std::string rows[] = {"xxxxxxxxxxxx", "xx╔═════╗xxx", "xx║xxxxx║xxx", "xx╟─────╢xxx",
                              "xx║xxxxx║xxx", "xx║xxxxx║xxx", "xx╚═════╝xxx", "xxxxxxxxxxxx"};
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(TextAt(h.console, 1, row, 12), rows[row - 1]) << row;
  EXPECT_EQ(ColourOf(h.console, 3, 4, 7), 11);
  EXPECT_EQ(h.console.At(4, 3).colour, 12);  // the inside keeps its colour
}

TEST(ScreenKit, DrawFrameOfTwoRowsIsABandWithoutSides) {
  Harness h;
  DrawFrame(h.console, 1, 9, 79, 10);
  EXPECT_EQ(TextAt(h.console, 1, 9, 80), "╔" + Repeat("═", 77) + "╗ ");
  EXPECT_EQ(TextAt(h.console, 1, 10, 80), "╚" + Repeat("═", 77) + "╝ ");
  for (const int row : {8, 11}) EXPECT_EQ(RowText(h.console, row), std::string(80, ' ')) << row;
}

TEST(ScreenKit, DrawShadowCoversTheColumnRightPlusTwoAndTheRowBelow) {
  const struct {
    int first;
    std::string row_below;
  } cases[] = {{12, std::string(11, ' ') + Repeat("▀", 10) + "   "},   // left + 2
               {11, std::string(10, ' ') + Repeat("▀", 11) + "   "}};  // left + 1
  for (const auto& c : cases) {
    Harness h;
    DrawShadow(h.console, 10, 3, 19, 6, c.first);
    EXPECT_EQ(TextAt(h.console, 1, 3, 24), std::string(24, ' ')) << c.first;
    for (int row = 4; row <= 6; ++row)
      EXPECT_EQ(TextAt(h.console, 1, row, 24), std::string(20, ' ') + "█   ") << c.first;
    EXPECT_EQ(TextAt(h.console, 1, 7, 24), c.row_below) << c.first;
    EXPECT_EQ(RowText(h.console, 8), std::string(80, ' ')) << c.first;
  }
}

TEST(ScreenKit, EveryScreenBoxHasTheCornersRuleAndShadowOfItsScreen) {
  const struct {
    const char* name;
    Box box;
    int left, top, right, bottom, rule_row, shadow_first;
  } cases[] = {
      {"help page", boxes::kHelpPage, 1, 1, 80, 24, 3, 0},
      {"title", boxes::kTitle, 1, 1, 80, 24, 20, 0},
      {"colour screen", boxes::kColourScreen, 1, 1, 80, 24, 5, 0},
      {"search heading", boxes::kSearchHeading, 1, 1, 78, 4, 0, 3},
      {"search prompt", boxes::kSearchPrompt, 1, 6, 78, 8, 0, 3},
      {"search tips", boxes::kSearchTips, 1, 10, 78, 23, 0, 3},
      {"over-long warning", boxes::kOverLongWarning, 25, 10, 51, 18, 0, 26},
      {"query box", boxes::kQueryBox, 1, 1, 55, 5, 0, 3},
      {"counter box", boxes::kCounterBox, 60, 1, 78, 5, 3, 62},
      {"list band", boxes::kListBand, 1, 9, 79, 10, 0, 0},
      {"not-found box", boxes::kNotFound, 20, 11, 60, 15, 0, 22},
      {"quit dialogue", boxes::kQuitDialogue, 25, 10, 55, 15, 0, 26},
      {"farewell", boxes::kFarewell, 20, 10, 60, 15, 0, 22},
  };
  for (const auto& c : cases) {
    Harness h;
    h.console.SetTextColour(13);
    h.console.SetBackground(2);
    DrawBox(h.console, c.box);
    Picture expected(7, 0);
    expected.SetBackground(2).Frame(c.left, c.top, c.right, c.bottom, 13, c.rule_row);
    if (c.shadow_first != 0) {
      expected.Fill(c.right + 2, c.top + 1, c.right + 2, c.bottom, "█", 13);
      expected.Fill(c.shadow_first, c.bottom + 1, c.right + 2, c.bottom + 1, "▀", 13);
    }
    EXPECT_TRUE(SamePicture(h.console.grid(), expected)) << c.name;
  }
}

TEST(ScreenKit, CentredColumnRoundsHalfTheLengthDown) {
  const struct {
    int length, column;
  } cases[] = {{30, 25}, {31, 25}, {53, 14}, {28, 26}, {1, 40}, {0, 40}, {80, 0}};
  for (const auto& c : cases) EXPECT_EQ(CentredColumn(c.length), c.column) << c.length;
}

TEST(ScreenKit, ToggleIntensitySwapsTheBrightAndDarkFormOfEveryColour) {
  const int bright_of[8] = {8, 9, 10, 11, 12, 13, 14, 15};
  for (int colour = 0; colour < 8; ++colour) {
    EXPECT_EQ(ToggleIntensity(colour), bright_of[colour]);
    EXPECT_EQ(ToggleIntensity(bright_of[colour]), colour);
  }
}

TEST(ScreenKit, EraseCellsPaintsBlocksInTheBackgroundColourAndLeavesThatColourSet) {
  Harness h({/*TextColour=*/10, /*BackgroundColour=*/4});
  h.console.SetBackground(4);
  h.console.SetTextColour(14);
  EraseCells(h.program, 5, 3, 51, 3);
  Picture expected(7, 0);
  expected.SetBackground(4).Fill(5, 3, 51, 3, "█", 4);
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
  EXPECT_EQ(h.console.TextColour(), 4);
  EXPECT_EQ(h.console.Background(), 4);
}

TEST(ScreenKit, EraseCellsReachesColumn80OfRow24WithoutScrolling) {
  Harness h;
  h.console.MoveCursor(1, 1);
  h.console.WriteText("top");
  EraseCells(h.program, 1, 10, 80, 24);
  EXPECT_EQ(TextAt(h.console, 1, 1, 3), "top");
  EXPECT_EQ(RowText(h.console, 24), Repeat("█", 80));
  EXPECT_EQ(RowText(h.console, 25), std::string(80, ' '));
}

TEST(ScreenKit, CloseCurtainSlidesBothHalvesIntoTheMiddleInElevenPasses) {
  Harness h({/*TextColour=*/14, /*BackgroundColour=*/1});
  FillRowsWithLetters(h.console);
  CloseCurtain(h.program);

  EXPECT_EQ(h.device.Delays(), Times({{11, 50}}));
  // After the first pass: a blank row 1, rows 1-10 on rows 2-11, rows
  // 13-25 on rows 12-24, a blank row 25.
  const test_support::Snapshot& first = *h.ShotsAt(0).back();
  Picture after_one(14, 1);
  for (int row = 2; row <= 11; ++row)
    after_one.SetBackground(5).Text(1, row, 3, LetterRow(row - 1));
  for (int row = 12; row <= 24; ++row)
    after_one.SetBackground(5).Text(1, row, 3, LetterRow(row + 1));
  after_one.Blank(80, 24, 80, 24, 7, 0);  // (80,25) was never written
  EXPECT_TRUE(SamePicture(first.grid, after_one));

  // At the end only rows 23-25 are left, on rows 12-14.
  Picture end(14, 1);
  end.SetBackground(5).Text(1, 12, 3, LetterRow(23)).Text(1, 13, 3, LetterRow(24));
  end.Text(1, 14, 3, LetterRow(25)).Blank(80, 14, 80, 14, 7, 0);
  EXPECT_TRUE(SamePicture(h.console.grid(), end));
  EXPECT_EQ(h.console.TextColour(), 14);
  EXPECT_EQ(h.console.Background(), 1);
  EXPECT_EQ(h.console.CursorColumn(), 1);
  EXPECT_EQ(h.console.CursorRow(), 1);
}

TEST(ScreenKit, CurtainTransitionClearsInTheUserColoursAndDiscardsEarlierKeys) {
  Harness h({/*TextColour=*/14, /*BackgroundColour=*/1});
  FillRowsWithLetters(h.console);
  h.device.Type(0, "ab");
  h.device.Press(120, scan::kF1);  // during the curtain
  h.device.Type(2000, "z");        // after it
  CurtainTransition(h.program);

  EXPECT_EQ(h.device.Delays(), Times({{11, 50}}));
  EXPECT_TRUE(SamePicture(h.console.grid(), Picture(14, 1)));
  EXPECT_EQ(h.console.CursorColumn(), 1);
  EXPECT_EQ(h.console.CursorRow(), 1);
  EXPECT_FALSE(h.console.KeyPressed());
  EXPECT_EQ(h.console.ReadKey(), 'z');
}

TEST(ScreenKit, DrainKeyboardMakesFiveHundredPollsThatNeverWait) {
  const struct {
    int keys_typed;
    int keys_left;
  } cases[] = {{0, 0}, {3, 0}, {500, 0}, {501, 1}, {510, 10}};
  for (const auto& c : cases) {
    Harness h;
    for (int i = 0; i < c.keys_typed; ++i) h.device.Type(0, "k");
    DrainKeyboard(h.console);
    EXPECT_EQ(h.device.Now(), 0) << c.keys_typed;
    int left = 0;
    while (h.console.KeyPressed()) {
      h.console.ReadKey();
      ++left;
    }
    EXPECT_EQ(left, c.keys_left) << c.keys_typed;
  }
}

TEST(ScreenKit, DrainKeyboardReadsAnExtendedKeyAsTwoCodes) {
  Harness h;
  h.device.Press(0, scan::kPgUp);
  DrainKeyboard(h.console);
  EXPECT_FALSE(h.console.KeyPressed());
}

TEST(ScreenKit, ScrollOutRemovesRowsFromRow10DownAndKeepsRows1To9) {
  const struct {
    int passes;
    int first_row_left;  // the original row now on row 10, 0 for none
  } cases[] = {{15, 25}, {20, 0}, {1, 11}};
  for (const auto& c : cases) {
    Harness h;
    FillRowsWithLetters(h.console);
    h.console.SetTextColour(7);
    h.console.SetBackground(2);
    ScrollOut(h.console, c.passes);

    EXPECT_EQ(h.device.Delays(), Times({{c.passes, 50}})) << c.passes;
    Picture expected(7, 2);
    expected.SetBackground(5);
    for (int row = 1; row <= 9; ++row) expected.Text(1, row, 3, LetterRow(row));
    for (int row = 10; c.first_row_left != 0 && row - 10 + c.first_row_left <= kRows; ++row)
      expected.Text(1, row, 3, LetterRow(row - 10 + c.first_row_left));
    if (c.first_row_left != 0)
      expected.Blank(80, 35 - c.first_row_left, 80, 35 - c.first_row_left, 7, 0);
    EXPECT_TRUE(SamePicture(h.console.grid(), expected)) << c.passes;
    EXPECT_EQ(h.console.CursorColumn(), 1);
    EXPECT_EQ(h.console.CursorRow(), 10);
  }
}

TEST(ScreenKit, HideAndRestoreCursorKeepTheShapeShownBeforeHiding) {
  Harness h;
  EXPECT_EQ(h.program.SavedCursorShape, 0x0607);
  h.console.SetCursorShape(0x0000);
  RestoreCursor(h.program);  // before any hide: the usual underline
  EXPECT_EQ(h.console.ReadCursorShape(), 0x0607);

  h.console.SetCursorShape(0x0D0E);
  HideCursor(h.program);
  EXPECT_EQ(h.console.ReadCursorShape(), 0x2000);
  EXPECT_EQ(h.program.SavedCursorShape, 0x0D0E);
  RestoreCursor(h.program);
  RestoreCursor(h.program);
  EXPECT_EQ(h.console.ReadCursorShape(), 0x0D0E);
  EXPECT_EQ(h.program.SavedCursorShape, 0x0D0E);
}

}  // namespace
}  // namespace szotar
