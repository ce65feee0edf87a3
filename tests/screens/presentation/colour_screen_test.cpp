#include "screens/presentation/colour_screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "charset/charset.h"
#include "console/program_exit.h"
#include "support/headless_device.h"
#include "support/screen_test_support.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

class ColourScreenTest : public ::testing::Test {
 protected:
  test_support::TempDir dir;
  HeadlessDevice device;
  Console console{device};
  Program program{console, dir.path()};

  void SetUp() override { dir.Write("szin.txt", "10\r0"); }

  // Runs the screen with the keys scheduled so far and returns the grid
  // shown while it waited for the last key.
  Grid ShownBeforeLastKey() {
    Grid shown{};
    device.on_present = [&](const ScreenView& view, std::int64_t) {
      if (view.cursor_row == 25 && view.cursor_column == 80) shown = view.grid;
    };
    EXPECT_EQ(ColourScreen(program), ScreenId::kSearch);
    return shown;
  }

  std::set<std::string> Files() const { return test_support::NamesIn(dir.path()); }
};

TEST_F(ColourScreenTest, EveryTextStandsInItsPlaceAndColour) {
  program.Colours = {14, 1};
  device.Type(0, "x");
  const Grid grid = ShownBeforeLastKey();
  const auto text_at = [&](int column, int row, int length) {
    return test_support::GridText(grid, column, row, length);
  };
  const auto colour_at = [&](int column, int row) { return grid[CellIndex(column, row)].colour; };
  const struct {
    int column, row;
    const char* text;
  } texts[] = {
      {36, 3, "Színbeállítás"},
      {3, 7, "Ezen eljárással a program további futása során használt színeit állíthatjuk"},
      {3, 8, "be ill. módosíthatjuk a megfelelő értékekre."},
      {5, 10, "  leütésével a kiírás alapszíne módosítható."},
      {5, 11, "  leütésével a háttér alapszíne módosítható."},
      {3, 14, "Bármely más billentyű leütésével továbbfut a program, vagyis újra kéri Ön-"},
      {3, 15, "től a keresendő szót."},
      {3, 17, "    Jó  munkát ! "},
  };
  for (const auto& t : texts) {
    const int length = static_cast<int>(test_support::Cwi(t.text).size());
    EXPECT_EQ(text_at(t.column, t.row, length), t.text);
    for (int c = t.column; c < t.column + length; ++c)
      EXPECT_EQ(colour_at(c, t.row), 14) << c << "," << t.row;
  }
  for (int row : {10, 11}) {
    EXPECT_EQ(text_at(3, row, 2), row == 10 ? "F1" : "F2");
    EXPECT_EQ(colour_at(3, row), 15);
    EXPECT_EQ(colour_at(4, row), 15);
  }
  // The frame with its rule on row 5.
  EXPECT_EQ(text_at(1, 1, 3), "╔══");
  EXPECT_EQ(text_at(78, 1, 3), "══╗");
  EXPECT_EQ(text_at(1, 5, 2), "╟─");
  EXPECT_EQ(text_at(79, 5, 2), "─╢");
  EXPECT_EQ(text_at(1, 24, 2), "╚═");
  EXPECT_EQ(text_at(79, 24, 2), "═╝");
  for (int row : {2, 3, 4, 6, 12, 23}) {
    EXPECT_EQ(text_at(1, row, 1), "║");
    EXPECT_EQ(text_at(80, row, 1), "║");
  }
  EXPECT_EQ(colour_at(1, 1), 14);
  EXPECT_EQ(grid[CellIndex(40, 12)].background, 1);
  // Row 25 is black whatever the background.
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(grid[CellIndex(c, 25)].code, ' ');
    EXPECT_EQ(grid[CellIndex(c, 25)].background, 0);
  }
}

TEST_F(ColourScreenTest, FunctionKeysStepTheColoursAndWrapAround) {
  const struct {
    ColourSettings start;
    int f1, f2;
    ColourSettings end;
  } cases[] = {
      {{10, 0}, 16, 8, {10, 0}}, {{0, 3}, 16, 8, {0, 3}},  {{15, 7}, 1, 1, {0, 0}},
      {{20, 9}, 1, 1, {0, 0}},   {{10, 0}, 2, 1, {12, 1}}, {{65535, 0}, 1, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    HeadlessDevice keys;
    Console screen{keys};
    Program p{screen, dir.path()};
    p.Colours = c.start;
    for (int i = 0; i < c.f1; ++i) keys.Press(0, scan::kF1);
    for (int i = 0; i < c.f2; ++i) keys.Press(0, scan::kF2);
    keys.Type(0, "x");
    ColourScreen(p);
    EXPECT_EQ(p.Colours.TextColour, c.end.TextColour) << c.start.TextColour;
    EXPECT_EQ(p.Colours.BackgroundColour, c.end.BackgroundColour) << c.start.BackgroundColour;
    EXPECT_EQ(dir.Read("szin.txt"),
              std::to_string(c.end.TextColour) + "\r" + std::to_string(c.end.BackgroundColour));
  }
}

TEST_F(ColourScreenTest, TheScreenIsRedrawnInTheNewColoursAfterEachKey) {
  program.Colours = {10, 0};
  device.Press(10, scan::kF1);
  device.Press(20, scan::kF2);
  device.Type(30, "x");
  const Grid grid = ShownBeforeLastKey();
  EXPECT_EQ(grid[CellIndex(36, 3)].colour, 11);
  EXPECT_EQ(grid[CellIndex(36, 3)].background, 1);
  EXPECT_EQ(grid[CellIndex(1, 1)].colour, 11);
}

TEST_F(ColourScreenTest, AnotherExtendedKeyLeavesAndItsScanCodeIsConsumed) {
  for (std::uint8_t key : {scan::kF3, scan::kUp, scan::kPgUp}) {
    HeadlessDevice keys;
    Console screen{keys};
    Program p{screen, dir.path()};
    keys.Press(0, key);
    EXPECT_EQ(ColourScreen(p), ScreenId::kSearch);
    EXPECT_FALSE(screen.KeyPressed()) << int{key};
  }
  // The character ';' (59, F1's scan code) is an ordinary key: it leaves.
  device.Type(0, ";");
  EXPECT_EQ(ColourScreen(program), ScreenId::kSearch);
  EXPECT_EQ(program.Colours.TextColour, 10);
}

TEST_F(ColourScreenTest, SavesExactlyOneFileWithThePairAndLeavesThroughTheCurtain) {
  program.Colours = {7, 0};
  program.SavedCursorShape = 0x0607;
  console.SetCursorShape(0x0607);
  device.Press(0, scan::kF1);
  device.Press(0, scan::kF1);
  device.Press(0, scan::kF2);
  device.Type(0, "q");
  ColourScreen(program);
  EXPECT_EQ(dir.Read("szin.txt"), "9\r1");
  EXPECT_EQ(Files(), std::set<std::string>{"szin.txt"});
  EXPECT_EQ(device.Delays(), std::vector<int>(11, 50));
  EXPECT_EQ(console.ReadCursorShape(), 0x0607);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(console, row), std::string(80, ' '));
}

TEST_F(ColourScreenTest, TheFileIsUntouchedWhileTheScreenIsShown) {
  dir.Write("szin.txt", "12\r\n3");
  device.Press(0, scan::kF1);
  device.on_present = [&](const ScreenView&, std::int64_t) {
    EXPECT_EQ(dir.Read("szin.txt"), "12\r\n3");
  };
  EXPECT_THROW(ColourScreen(program), ScriptEnded);  // stopped while shown
  EXPECT_EQ(dir.Read("szin.txt"), "12\r\n3");
}

TEST_F(ColourScreenTest, KilledWhileShownLeavesThePreviousFileIntact) {
  dir.Write("szin.txt", "14\r1");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HeadlessDevice keys;
    Console screen{keys};
    Program p{screen, dir.path()};
    p.Colours = {14, 1};
    keys.Press(10, scan::kF1);
    keys.Press(20, scan::kF2);
    int shown = 0;
    keys.on_present = [&](const ScreenView&, std::int64_t) {
      if (++shown == 3) ::raise(SIGKILL);  // after two colour changes
    };
    try {
      ColourScreen(p);
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(dir.Read("szin.txt"), "14\r1");
  EXPECT_EQ(Files(), std::set<std::string>{"szin.txt"});
}

TEST_F(ColourScreenTest, AFileRemovedDuringTheRunIsWrittenAnew) {
  std::filesystem::remove(dir.path() / "szin.txt");
  program.Colours = {3, 4};
  device.Type(0, "x");
  ColourScreen(program);
  EXPECT_EQ(dir.Read("szin.txt"), "3\r4");
}

int ExpectReportedFailure(Program& program, Console& console) {
  try {
    SaveColourSettings(program);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  ADD_FAILURE() << "the failure was not reported";
  (void)console;
  return 0;
}

TEST_F(ColourScreenTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
  dir.Write("szin.txt", "11\r2");
  program.Colours = {5, 5};
  console.MoveCursor(1, 3);
  // No room for a single byte: the write fails like on a full disk.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  ::setrlimit(RLIMIT_FSIZE, &none);
  const int status = ExpectReportedFailure(program, console);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(status, 101);
  EXPECT_EQ(TextAt(console, 1, 3, 30), "Runtime error 101 at 0003:0031");
  EXPECT_EQ(dir.Read("szin.txt"), "11\r2");
  EXPECT_EQ(Files(), std::set<std::string>{"szin.txt"});
}

TEST_F(ColourScreenTest, ADirectoryInPlaceOfTheFileIsAccessDenied) {
  std::filesystem::remove(dir.path() / "szin.txt");
  std::filesystem::create_directory(dir.path() / "szin.txt");
  EXPECT_EQ(ExpectReportedFailure(program, console), 5);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "szin.txt"));
  EXPECT_EQ(Files(), std::set<std::string>{"szin.txt"});
}

TEST_F(ColourScreenTest, AMissingDirectoryIsPathNotFound) {
  Program lost{console, dir.path() / "gone"};
  EXPECT_EQ(ExpectReportedFailure(lost, console), 3);
}

}  // namespace
}  // namespace szotar
