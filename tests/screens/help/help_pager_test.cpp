// Moving through the help: PgUp forward, PgDn back, End out through the
// curtain; every other key is read and dropped without touching the page.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "help_test_support.h"
#include "screens/kit/screen_kit.h"

namespace szotar {
namespace {

using test_support::HelpRun;

// A key as the keyboard gives it: an ordinary code, an extended key's scan
// code after a 0, or Ctrl-Break, which reaches a help page as code 3.
struct Key {
  enum Kind { kCode, kExtended, kBreak } kind;
  std::uint8_t value;
  const char* name;
};

void Script(HeadlessDevice& device, std::int64_t at_ms, const Key& key) {
  switch (key.kind) {
    case Key::kCode:
      device.TypeCode(at_ms, key.value);
      break;
    case Key::kExtended:
      device.Press(at_ms, key.value);
      break;
    case Key::kBreak:
      device.Break(at_ms);
      break;
  }
}

const std::vector<Key>& KeysThatDoNothing() {
  static const std::vector<Key> keys = {
      {Key::kCode, 'I', "I (73, as PgUp's scan code)"},
      {Key::kCode, 'O', "O (79, as End's)"},
      {Key::kCode, 'Q', "Q (81, as PgDn's)"},
      {Key::kCode, 'i', "i"},
      {Key::kCode, 13, "Enter"},
      {Key::kCode, 27, "Esc"},
      {Key::kCode, ' ', "blank"},
      {Key::kBreak, 0, "Ctrl-Break"},
      {Key::kExtended, scan::kUp, "Up"},
      {Key::kExtended, scan::kDown, "Down"},
      {Key::kExtended, scan::kLeft, "Left"},
      {Key::kExtended, scan::kRight, "Right"},
      {Key::kExtended, scan::kHome, "Home"},
      {Key::kExtended, scan::kInsert, "Insert"},
      {Key::kExtended, scan::kDelete, "Delete"},
      {Key::kExtended, scan::kF1, "F1"},
      {Key::kExtended, scan::kF2, "F2"},
      {Key::kExtended, 68, "F10"},
      {Key::kExtended, 134, "F12"},
      {Key::kExtended, 132, "Ctrl+PgUp"},
      {Key::kExtended, 118, "Ctrl+PgDn"},
      {Key::kExtended, 117, "Ctrl+End"},
  };
  return keys;
}

// On every page the keys that do nothing, PgDn on page 1 and PgUp on page 7
// among them, leave the page as drawn. A cell marked while the page waits
// shows that it is not drawn again.
class HelpPageKeys : public ::testing::TestWithParam<int> {};

TEST_P(HelpPageKeys, KeysWithoutAMeaningLeaveThePageUntouched) {
  const int page = GetParam();
  std::vector<Key> keys = KeysThatDoNothing();
  if (page == 1) keys.push_back({Key::kExtended, scan::kPgDn, "PgDn on page 1"});
  if (page == 7) keys.push_back({Key::kExtended, scan::kPgUp, "PgUp on page 7"});

  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    HelpRun run;
    for (int i = 1; i < page; ++i) run.device.Press(1000, scan::kPgUp);
    Script(run.device, 2000, key);
    Grid shown{};
    run.device.on_present = [&](const ScreenView&, std::int64_t now) {
      if (now != 1000 && !(page == 1 && now == 0)) return;
      run.console.MoveCursor(60, 22);
      run.console.WriteChar('#');
      shown = run.console.grid();
    };
    ASSERT_TRUE(run.RunUntilScriptEnds());
    EXPECT_EQ(run.device.PendingKeys(), 0u);
    EXPECT_EQ(run.TitlePage(), page);
    EXPECT_TRUE(run.console.grid() == shown) << "the page was drawn again";
  }
}

INSTANTIATE_TEST_SUITE_P(AllPages, HelpPageKeys, ::testing::Range(1, 8));

TEST(HelpPager, PgUpLeadsThroughAllPagesAndPgDnBack) {
  HelpRun run;
  std::vector<int> pages;
  run.device.on_present = [&](const ScreenView&, std::int64_t) {
    pages.push_back(run.TitlePage());
  };
  std::int64_t at = 1000;
  for (int i = 0; i < 6; ++i) run.device.Press(at += 1000, scan::kPgUp);
  for (int i = 0; i < 6; ++i) run.device.Press(at += 1000, scan::kPgDn);
  ASSERT_TRUE(run.RunUntilScriptEnds());
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(HelpPager, ThreePgUpTypedAtOnceEndOnPageFourWithoutStopping) {
  HelpRun run;
  std::vector<int> pages;
  run.device.on_present = [&](const ScreenView&, std::int64_t) {
    pages.push_back(run.TitlePage());
  };
  for (int i = 0; i < 3; ++i) run.device.Press(1000, scan::kPgUp);
  ASSERT_TRUE(run.RunUntilScriptEnds());
  EXPECT_EQ(pages, (std::vector<int>{1, 4}));
  EXPECT_TRUE(run.device.Delays().empty()) << "a page change has no animation";
}

// End closes the curtain (eleven passes of 50 ms), clears the console in the
// user's colours and drains the keys typed meanwhile; the continue question
// comes next.
TEST(HelpPager, EndClosesTheCurtainAndDrainsTheKeysTypedDuringIt) {
  for (int page : {1, 4, 7}) {
    SCOPED_TRACE("page " + std::to_string(page));
    const ColourSettings colours{11, 2};
    HelpRun run(colours);
    for (int i = 1; i < page; ++i) run.device.Press(1000, scan::kPgUp);
    run.device.Press(2000, scan::kEnd);
    run.device.Type(2100, "N");
    run.device.Press(2300, scan::kPgUp);
    run.device.Type(2500, "I");
    run.device.Type(9000, "n");  // after the curtain: not drained
    EXPECT_EQ(HelpScreen(run.program), ScreenId::kContinue);

    EXPECT_EQ(run.device.Delays(), std::vector<int>(11, 50));
    EXPECT_FALSE(run.console.KeyPressed());
    EXPECT_EQ(run.device.PendingKeys(), 1u);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const Cell& cell = run.console.At(column, row);
        ASSERT_EQ(cell, (Cell{' ', 11, 2, false})) << column << "," << row;
      }
  }
}

TEST(HelpPager, OnlyTheEntryHidesTheCursorSoItsShapeFromBeforeTheHelpIsKept) {
  HelpRun run;
  constexpr std::uint16_t kPromptShape = 0x0E0F;
  run.program.SavedCursorShape = kUnderlineCursor;
  run.console.SetCursorShape(kPromptShape);
  std::vector<std::uint16_t> shapes;
  run.device.on_present = [&](const ScreenView& view, std::int64_t) {
    shapes.push_back(view.cursor_shape);
  };
  run.device.Press(1000, scan::kPgUp);
  run.device.Press(2000, scan::kPgDn);
  run.device.Press(3000, scan::kEnd);
  EXPECT_EQ(HelpScreen(run.program), ScreenId::kContinue);

  ASSERT_FALSE(shapes.empty());
  for (const auto shape : shapes) EXPECT_EQ(shape, kHiddenCursor);
  EXPECT_EQ(run.program.SavedCursorShape, kPromptShape);
  RestoreCursor(run.program);  // as the search screen does before its prompt
  EXPECT_EQ(run.console.ReadCursorShape(), kPromptShape);
}

// The pages draw on the background in force and never set it: here it is
// deliberately not the user's one.
TEST(HelpPager, PagesKeepTheBackgroundInForce) {
  HelpRun run(ColourSettings{10, 1});
  run.console.SetBackground(5);
  run.device.Press(1000, scan::kPgUp);
  ASSERT_TRUE(run.RunUntilScriptEnds());
  ASSERT_EQ(run.TitlePage(), 2);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(run.console.At(column, row).background, 5) << column << "," << row;
}

}  // namespace
}  // namespace szotar
