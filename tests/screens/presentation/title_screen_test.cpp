#include "screens/presentation/title_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "charset/charset.h"
#include "console/program_exit.h"
#include "screens/kit/screen_kit.h"
#include "support/headless_device.h"
#include "support/screen_test_support.h"

namespace szotar {
namespace {

// The title as it reads when complete.
struct TitleRow {
  int row, column;
  const char* text;
};
constexpr TitleRow kTitleRows[] = {
    {10, 28, " N É M E T - M A G Y A R"},
    {12, 28, " M A G Y A R - N É M E T"},
    {15, 36, " szótár "},
    {18, 32, "Verziószám : 3.7"},
};

// Slot of the piece that starts at (column, row): row 15 is one step ahead.
int SlotOf(int column, int row) { return row == 15 ? (column - 22) / 2 : (column - 20) / 2; }

// Colour of a piece of slot k after `step` steps of a phase whose three
// sweeps start at steps 1, 10 and 20 and last 19 steps; -1: not written yet.
int ExpectedColour(int step, int slot, const int (&sweep_colours)[3]) {
  const int starts[3] = {1, 10, 20};
  int colour = -1;
  for (int i = 0; i < 3; ++i)
    if (starts[i] + slot <= step) colour = sweep_colours[i];
  return colour;
}

struct Snapshot {
  Grid grid;
  std::uint16_t cursor_shape;
};

class TitleScreenTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  HeadlessDevice device;
  Console console{device};
  Program program{console, "/nonexistent"};
  std::map<std::int64_t, Snapshot> frames;  // by virtual time

  void SetUp() override {
    program.Colours.TextColour = static_cast<std::uint16_t>(GetParam().first);
    program.Colours.BackgroundColour = static_cast<std::uint16_t>(GetParam().second);
    device.on_present = [this](const ScreenView& view, std::int64_t now) {
      frames[now] = Snapshot{view.grid, view.cursor_shape};
    };
  }

  // Checks every title cell of a frame against the sweeps' colours. A piece
  // no sweep of the phase has reached yet is blank (before_colour -1) or
  // still stands in before_colour.
  void ExpectStep(const Grid& grid, int step, const int (&colours)[3], int before_colour,
                  const std::string& when) {
    for (const TitlePiece& piece : TitlePieces()) {
      const int expected = ExpectedColour(step, SlotOf(piece.column, piece.row), colours);
      for (int i = 0; i < 2; ++i) {
        const Cell& cell = grid[CellIndex(piece.column + i, piece.row)];
        SCOPED_TRACE(when + " row " + std::to_string(piece.row) + " column " +
                     std::to_string(piece.column + i));
        if (expected < 0 && before_colour < 0) {
          EXPECT_EQ(cell.code, ' ');
        } else if (expected < 0) {
          EXPECT_EQ(cell.code, static_cast<std::uint8_t>(piece.text[i]));
          EXPECT_EQ(cell.colour, before_colour);
        } else {
          EXPECT_EQ(cell.code, static_cast<std::uint8_t>(piece.text[i]));
          EXPECT_EQ(cell.colour, expected);
        }
      }
    }
  }
};

TEST(TitlePieces, FiftyTwoPiecesOfTwoCharactersInRowOrder) {
  ASSERT_EQ(TitlePieces().size(), 52u);
  int last_row = 0;
  for (const TitlePiece& piece : TitlePieces()) {
    EXPECT_EQ(piece.text.size(), 2u);
    EXPECT_GE(piece.row, last_row);
    EXPECT_EQ(piece.slot, SlotOf(piece.column, piece.row));
    last_row = piece.row;
  }
}

TEST_P(TitleScreenTest, SweepsFadeTheTitleInAndOutStepByStep) {
  const int text = program.Colours.TextColour;
  const int background = program.Colours.BackgroundColour;
  device.Type(5000, "x");  // the wait ends at 5 s
  TitleScreen(program);

  // Fade-in: step s is shown at (s - 1) * 100 ms, before its delay.
  const int fade_in[3] = {ToggleIntensity(text), text, 15};
  for (int step = 1; step <= 38; ++step) {
    ASSERT_TRUE(frames.count((step - 1) * 100)) << step;
    ExpectStep(frames[(step - 1) * 100].grid, step, fade_in, -1, "in " + std::to_string(step));
  }
  // Fade-out starts when the key comes, with the title all white.
  const int fade_out[3] = {text, ToggleIntensity(text), background};
  for (int step = 1; step <= 38; ++step) {
    const std::int64_t at = 5000 + (step - 1) * 100;
    ASSERT_TRUE(frames.count(at)) << step;
    // Not yet overwritten by the fade-out means still white.
    ExpectStep(frames[at].grid, step, fade_out, 15, "out " + std::to_string(step));
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, TitleScreenTest,
                         ::testing::Values(std::pair{10, 0}, std::pair{7, 0}, std::pair{3, 3},
                                           std::pair{12, 1}));

class TitleScreenFixture : public ::testing::Test {
 protected:
  HeadlessDevice device;
  Console console{device};
  Program program{console, "/nonexistent"};
  std::map<std::int64_t, Grid> frames;

  void SetUp() override {
    device.on_present = [this](const ScreenView& view, std::int64_t now) {
      frames[now] = view.grid;
    };
  }
};

TEST_F(TitleScreenFixture, WaitingShowsTheWholeTitleInWhiteInsideTheFrame) {
  program.Colours = {10, 1};
  device.Type(4000, "x");
  TitleScreen(program);
  const Grid& waiting = frames.at(3800);  // presented while waiting for the key
  const auto text_at = [&](int column, int row, int length) {
    return test_support::GridText(waiting, column, row, length);
  };
  for (const auto& row : kTitleRows) {
    const std::string expected = row.text;
    EXPECT_EQ(text_at(row.column, row.row, static_cast<int>(test_support::Cwi(expected).size())),
              expected);
  }
  // The credit line: 16 pieces of two characters, two gaps left blank.
  EXPECT_EQ(text_at(34, 22, 2), "  ");
  EXPECT_EQ(text_at(48, 22, 4), "    ");
  for (int column : {20, 22, 24, 26, 28, 30, 32, 36, 38, 40, 42, 44, 46, 52, 54, 56})
    for (int i = 0; i < 2; ++i) EXPECT_EQ(waiting[CellIndex(column + i, 22)].colour, 15) << column;
  EXPECT_EQ(text_at(1, 22, 19), "║                  ");
  EXPECT_EQ(text_at(58, 22, 23), "                      ║");

  // Frame in TextColour on BackgroundColour, with the rule on row 20.
  const auto expect_cell = [&](int column, int row, const char* glyph) {
    const Cell& cell = waiting[CellIndex(column, row)];
    EXPECT_EQ(CwiToUtf8(std::string(1, static_cast<char>(cell.code))), glyph)
        << column << "," << row;
    EXPECT_EQ(cell.colour, 10);
    EXPECT_EQ(cell.background, 1);
  };
  expect_cell(1, 1, "╔");
  expect_cell(80, 1, "╗");
  expect_cell(1, 24, "╚");
  expect_cell(80, 24, "╝");
  for (int c = 2; c <= 79; ++c) {
    expect_cell(c, 1, "═");
    expect_cell(c, 24, "═");
    expect_cell(c, 20, "─");
  }
  for (int r : {2, 10, 19, 21, 23}) {
    expect_cell(1, r, "║");
    expect_cell(80, r, "║");
  }
  expect_cell(1, 20, "╟");
  expect_cell(80, 20, "╢");
  EXPECT_EQ(waiting[CellIndex(1, 25)].code, ' ');
  EXPECT_EQ(waiting[CellIndex(1, 25)].background, 1);
}

TEST_F(TitleScreenFixture, EachPhaseTakesThirtyEightStepsOfAHundredMilliseconds) {
  device.Type(10000, "x");
  TitleScreen(program);
  std::vector<int> expected(38, 100);
  expected.insert(expected.end(), 38, 100);
  expected.push_back(500);
  expected.insert(expected.end(), 11, 50);  // the curtain
  EXPECT_EQ(device.Delays(), expected);
  EXPECT_EQ(device.Now(), 10000 + 3800 + 500 + 550);
}

TEST_F(TitleScreenFixture, AKeyTypedDuringTheFadeInEndsTheWaitAtOnce) {
  device.Type(1234, "k");
  TitleScreen(program);
  EXPECT_EQ(device.Now(), 3800 + 3800 + 500 + 550);
}

TEST_F(TitleScreenFixture, KeysOfBothPhasesAndAScanCodeAreDrained) {
  device.Type(100, "ab");         // during the fade-in: the first ends the wait
  device.Press(4000, scan::kF1);  // during the fade-out
  device.Type(7000, "c");
  TitleScreen(program);
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(device.PendingKeys(), 0u);

  HeadlessDevice other;
  Console other_console{other};
  Program other_program{other_console, "/nonexistent"};
  other.Press(5000, scan::kF1);  // its first code ends the wait, the scan code is drained
  TitleScreen(other_program);
  EXPECT_FALSE(other_console.KeyPressed());
}

TEST_F(TitleScreenFixture, CtrlBreakBeforeTheTitleEndsTheProgramWith255) {
  device.Break(0);  // during start-up, while the check is still on
  device.Type(0, "x");
  try {
    TitleScreen(program);
    FAIL() << "the title ran on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  EXPECT_NE(RowText(console, 1).find("^C"), std::string::npos);
}

TEST_F(TitleScreenFixture, LeavesTheCursorHiddenBreakCheckOffAndTheScreenBlank) {
  program.Colours = {14, 2};
  device.Type(0, "x");
  device.Break(500);  // during the fade-in: the check is already off
  TitleScreen(program);
  EXPECT_EQ(console.ReadCursorShape(), kHiddenCursor);
  EXPECT_EQ(program.SavedCursorShape, kUnderlineCursor);
  EXPECT_FALSE(console.BreakCheck());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(console, row), std::string(80, ' ')) << row;
  EXPECT_EQ(console.At(40, 12).background, 2);
  device.Break(device.Now() + 10);
  EXPECT_EQ(console.ReadKey(), 3);  // Ctrl-C after the title is just a key
}

}  // namespace
}  // namespace szotar
