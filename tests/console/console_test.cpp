#include "console/console.h"

#include <gtest/gtest.h>

#include "charset/charset.h"
#include "console/program_exit.h"
#include "support/headless_device.h"

namespace szotar {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  HeadlessDevice device;
  Console console{device};

  void ExpectCursor(int column, int row) {
    EXPECT_EQ(console.CursorColumn(), column);
    EXPECT_EQ(console.CursorRow(), row);
  }
};

TEST_F(ConsoleTest, StartsBlankLightGreyOnBlackWithUnderlineCursorAndBreakCheckOn) {
  EXPECT_EQ(RowText(console, 1), std::string(80, ' '));
  EXPECT_EQ(console.At(80, 25).colour, 7);
  EXPECT_EQ(console.At(80, 25).background, 0);
  EXPECT_EQ(console.ReadCursorShape(), 0x0607);
  EXPECT_TRUE(console.BreakCheck());
}

TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
  console.MoveCursor(10, 5);
  const struct { int column, row; } off[] = {{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-1, -1}};
  for (const auto& p : off) {
    console.MoveCursor(p.column, p.row);
    ExpectCursor(10, 5);
  }
  console.MoveCursor(80, 25);
  ExpectCursor(80, 25);
}

TEST_F(ConsoleTest, TextColourAboveFifteenBlinksInColourModSixteen) {
  const struct {
    int value, colour;
    bool blink;
  } cases[] = {{0, 0, false},  {7, 7, false},   {15, 15, false}, {16, 0, true},
               {137, 9, true}, {255, 15, true}, {256, 0, false} /* the low byte counts */};
  for (const auto& c : cases) {
    console.SetTextColour(c.value);
    console.MoveCursor(1, 1);
    console.WriteChar('x');
    EXPECT_EQ(console.At(1, 1).colour, c.colour) << c.value;
    EXPECT_EQ(console.At(1, 1).blink, c.blink) << c.value;
  }
}

TEST_F(ConsoleTest, BackgroundIsValueModEightAndColoursAreIndependent) {
  console.SetTextColour(14);
  const struct { int value, background; } cases[] = {{0, 0}, {7, 7}, {8, 0}, {9, 1}, {65535, 7}};
  for (const auto& c : cases) {
    console.SetBackground(c.value);
    console.MoveCursor(1, 1);
    console.WriteChar('x');
    EXPECT_EQ(console.At(1, 1).background, c.background) << c.value;
    EXPECT_EQ(console.At(1, 1).colour, 14) << c.value;
  }
}

TEST_F(ConsoleTest, WritingWrapsAfterColumnEightyAndScrollsFromCellEightyTwentyFive) {
  console.MoveCursor(79, 3);
  console.WriteText("abc"_cwi);
  EXPECT_EQ(TextAt(console, 79, 3, 2), "ab");
  EXPECT_EQ(TextAt(console, 1, 4, 1), "c");
  ExpectCursor(2, 4);

  console.MoveCursor(1, 1);
  console.WriteText("top"_cwi);
  console.MoveCursor(80, 25);
  console.WriteChar('z');  // the last cell: the screen scrolls at once
  ExpectCursor(1, 25);
  EXPECT_EQ(TextAt(console, 80, 24, 1), "z");
  EXPECT_EQ(RowText(console, 25), std::string(80, ' '));
  EXPECT_EQ(RowText(console, 1), std::string(80, ' '));  // "top" scrolled away
  EXPECT_EQ(TextAt(console, 79, 2, 2), "ab");
}

TEST_F(ConsoleTest, ControlCodesOfTheConsole) {
  console.MoveCursor(5, 5);
  console.WriteChar(7);  // bell: no glyph, no movement
  ExpectCursor(5, 5);
  EXPECT_EQ(device.Bells().size(), 1u);
  EXPECT_EQ(console.At(5, 5).code, ' ');

  console.WriteChar(8);
  ExpectCursor(4, 5);
  console.MoveCursor(1, 5);
  console.WriteChar(8);  // never past column 1
  ExpectCursor(1, 5);

  console.MoveCursor(7, 5);
  console.WriteChar(10);  // down, same column
  ExpectCursor(7, 6);
  console.WriteChar(13);
  ExpectCursor(1, 6);

  console.MoveCursor(1, 1);
  console.WriteText("first"_cwi);
  console.MoveCursor(3, 25);
  console.WriteChar(10);  // at the bottom: scrolls
  ExpectCursor(3, 25);
  EXPECT_EQ(RowText(console, 1), std::string(80, ' '));

  // Every other code is a glyph.
  console.MoveCursor(1, 10);
  for (const int code : {0, 1, 9, 12, 26, 27, 127, 255})
    console.WriteChar(static_cast<std::uint8_t>(code));
  EXPECT_EQ(TextAt(console, 1, 10, 8), " ☺○♀→←⌂\u00a0");
}

TEST_F(ConsoleTest, NewLineGoesToColumnOneOfTheNextRowAndScrollsAtTheBottom) {
  console.MoveCursor(40, 12);
  console.NewLine();
  ExpectCursor(1, 13);
  console.MoveCursor(1, 1);
  console.WriteChar('q');
  console.MoveCursor(40, 25);
  console.NewLine();
  ExpectCursor(1, 25);
  EXPECT_EQ(console.At(1, 1).code, ' ');
}

TEST_F(ConsoleTest, WriteNumberIsPlainDecimal) {
  const struct {
    long long value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {15, "15"}, {-42, "-42"}, {100000, "100000"}};
  for (const auto& c : cases) {
    console.MoveCursor(1, 1);
    console.WriteNumber(c.value);
    EXPECT_EQ(TextAt(console, 1, 1, static_cast<int>(std::string(c.text).size())), c.text);
    EXPECT_EQ(console.CursorColumn(), 1 + static_cast<int>(std::string(c.text).size()));
  }
}

TEST_F(ConsoleTest, ClearScreenFillsBlanksInTheCurrentColoursAndHomesTheCursor) {
  console.SetTextColour(12);
  console.SetBackground(3);
  console.MoveCursor(9, 9);
  console.WriteText("x"_cwi);
  console.ClearScreen();
  ExpectCursor(1, 1);
  for (int row : {1, 13, 25})
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(console.At(column, row), (Cell{' ', 12, 3, false}));
    }
}

TEST_F(ConsoleTest, DeleteAndInsertLineMoveRowsAroundTheCursorRow) {
  for (int row = 1; row <= 25; ++row) {
    console.MoveCursor(1, row);
    console.WriteNumber(row);
  }
  console.SetBackground(2);
  console.MoveCursor(5, 10);
  console.DeleteLine();
  ExpectCursor(5, 10);
  EXPECT_EQ(TextAt(console, 1, 9, 2), "9 ");
  EXPECT_EQ(TextAt(console, 1, 10, 2), "11");
  EXPECT_EQ(TextAt(console, 1, 24, 2), "25");
  EXPECT_EQ(console.At(1, 25), (Cell{' ', 7, 2, false}));

  console.InsertLine();
  ExpectCursor(5, 10);
  EXPECT_EQ(console.At(1, 10), (Cell{' ', 7, 2, false}));
  EXPECT_EQ(TextAt(console, 1, 11, 2), "11");
  EXPECT_EQ(TextAt(console, 1, 25, 2), "25");

  console.MoveCursor(1, 25);  // on row 25 both only blank it
  console.WriteText("x"_cwi);
  console.MoveCursor(1, 25);
  console.InsertLine();
  EXPECT_EQ(console.At(1, 25).code, ' ');
  EXPECT_EQ(TextAt(console, 1, 24, 2), "24");
  console.MoveCursor(1, 25);
  console.WriteText("y"_cwi);
  console.MoveCursor(1, 25);
  console.DeleteLine();
  EXPECT_EQ(console.At(1, 25).code, ' ');
}

TEST_F(ConsoleTest, ExtendedKeysReadAsZeroThenScanCode) {
  device.Press(0, scan::kF1);
  device.Type(0, "a");
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 59);
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_THROW(console.ReadKey(), ScriptEnded);
}

TEST_F(ConsoleTest, DelayAdvancesTheClockAndKeepsKeysTypedMeanwhile) {
  device.Type(30, "x");
  device.Type(80, "y");
  EXPECT_FALSE(console.KeyPressed());
  console.Delay(50);
  EXPECT_EQ(device.Now(), 50);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'y');  // waits until the key comes
  EXPECT_EQ(device.Now(), 80);
}

struct LineCase {
  const char* name;
  std::vector<int> keys;  // codes; -N is the extended key with scan code N
  std::string line;       // UTF-8
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class ReadLineTest : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineTest, EditsTheLine) {
  for (int key : GetParam().keys) {
    if (key < 0)
      device.Press(0, static_cast<std::uint8_t>(-key));
    else
      device.TypeCode(0, static_cast<std::uint8_t>(key));
  }
  device.TypeCode(0, 13);
  console.MoveCursor(47, 7);
  EXPECT_EQ(CwiToUtf8(console.ReadLine()), GetParam().line);
  ExpectCursor(1, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadLineTest,
    ::testing::Values(LineCase{"Plain", {'g', 'e', 'b', 'e', 'n'}, "geben"},
                      LineCase{"Accented",
                               {'f', 129, 147},
                               "fü"
                               "ő"},
                      LineCase{"Backspace", {'a', 'b', 8, 'c'}, "ac"},
                      LineCase{"CtrlS", {'a', 'b', 19, 19, 19, 'c'}, "c"},
                      LineCase{"Escape", {'a', 'b', 27, 'c'}, "c"},
                      LineCase{"CtrlA", {'a', 'b', 1}, ""},
                      LineCase{"ExtendedKeysIgnored", {'a', -59, -73, 'b'}, "ab"},
                      LineCase{"OtherControlsIgnored", {'a', 9, 3, 10, 2, 'b'}, "ab"},
                      LineCase{"Blanks", {' ', ' '}, "  "}, LineCase{"Empty", {}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, ReadLineStopsAtOneHundredTwentySixCharacters) {
  for (int i = 0; i < 130; ++i) device.Type(0, "x");
  device.TypeCode(0, 13);
  console.MoveCursor(47, 7);
  EXPECT_EQ(console.ReadLine(), std::string(126, 'x'));
}

TEST_F(ConsoleTest, ReadLineEchoWrapsAndRemovalNeverGoesBackARow) {
  console.SetTextColour(7);
  console.SetBackground(1);
  device.Type(0, std::string(36, 'k'));  // columns 47-80 of row 7, then 2 on row 8
  device.TypeCode(0, 8);
  device.TypeCode(0, 8);
  device.TypeCode(0, 8);  // removes the third-last character, not its echo on row 7
  device.TypeCode(0, 13);
  console.MoveCursor(47, 7);
  EXPECT_EQ(console.ReadLine(), std::string(33, 'k'));
  EXPECT_EQ(TextAt(console, 47, 7, 34), std::string(34, 'k'));
  EXPECT_EQ(TextAt(console, 1, 8, 2), "  ");
  EXPECT_EQ(console.At(1, 8).background, 1);  // blanked in the current colours
  ExpectCursor(1, 9);
}

TEST_F(ConsoleTest, CtrlDAndCtrlFTakeOverThePreviousLine) {
  device.Type(0, "abcdef\r");
  device.Type(0, "X");
  device.TypeCode(0, 4);  // one character from the position reached: 'b'
  device.TypeCode(0, 4);  // 'c'
  device.TypeCode(0, 6);  // the rest: "def"
  device.TypeCode(0, 4);  // nothing left
  device.Type(0, "\r");
  EXPECT_EQ(console.ReadLine(), "abcdef");
  EXPECT_EQ(console.ReadLine(), "Xbcdef");
  EXPECT_EQ(TextAt(console, 1, 2, 7), "Xbcdef ");
}

TEST_F(ConsoleTest, BreakWithCheckOnDropsKeysWritesCaretCAndEndsWith255) {
  device.Type(0, "ab");
  device.Break(0);
  console.MoveCursor(5, 3);
  console.Delay(10);
  try {
    console.ReadKey();
    FAIL() << "the break did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  EXPECT_EQ(TextAt(console, 5, 3, 2), "^C");
  ExpectCursor(1, 4);
}

TEST_F(ConsoleTest, BreakWithCheckOnActsAtTheNextWrite) {
  device.Break(0);
  console.Delay(1);
  EXPECT_THROW(console.WriteText("x"_cwi), ProgramExit);
}

TEST_F(ConsoleTest, BreakPressedBeforeTheCheckIsSwitchedOffStillEndsTheProgram) {
  device.Break(0);  // typed while nothing read the keyboard
  console.SetBreakCheck(false);
  console.ClearScreen();
  EXPECT_THROW(console.WriteChar('x'), ProgramExit);
  EXPECT_EQ(TextAt(console, 1, 1, 2), "^C");
}

TEST_F(ConsoleTest, BreakWithCheckOffIsCodeThree) {
  console.SetBreakCheck(false);
  device.Break(0);
  device.Type(0, "a");
  EXPECT_EQ(console.ReadKey(), 3);
  EXPECT_EQ(console.ReadKey(), 'a');
}

TEST_F(ConsoleTest, PresentsBeforeWaitingAndBeforeEachDelay) {
  int seen = 0;
  device.on_present = [&](const ScreenView& view, std::int64_t) {
    ++seen;
    EXPECT_EQ(view.grid[CellIndex(1, 1)].code, 'w');
  };
  console.WriteChar('w');
  console.Delay(100);
  device.Type(200, "k");
  console.ReadKey();
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace szotar
