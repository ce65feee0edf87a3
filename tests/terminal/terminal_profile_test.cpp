#include "terminal/terminal_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace szotar {
namespace {

TerminfoEntry Entry(int colours, bool direct = false) {
  TerminfoEntry entry;
  entry.found = true;
  entry.colours = colours;
  entry.direct_colour = direct;
  entry.cursor_addressing = true;
  return entry;
}

struct KindCase {
  const char* what;
  TerminalEnvironment environment;
  TerminfoEntry entry;
  TerminalKind want;
};

TEST(TerminalProfileTest, ColourModeFollowsWhatTheTerminalCanShow) {
  const KindCase cases[] = {
      {"xterm", {"xterm-256color"}, Entry(256), TerminalKind::kAnsi},
      {"xterm with COLORTERM",
       {"xterm-256color", "truecolor"},
       Entry(256),
       TerminalKind::kTrueColour},
      {"COLORTERM=24bit", {"xterm-256color", "24bit"}, Entry(256), TerminalKind::kTrueColour},
      {"COLORTERM of another meaning", {"xterm-256color", "yes"}, Entry(256), TerminalKind::kAnsi},
      {"an entry with RGB", {"xterm-direct"}, Entry(16777216, true), TerminalKind::kTrueColour},
      {"a terminal terminfo does not know", {"kitty", "truecolor"}, {}, TerminalKind::kTrueColour},
      // GNU screen 4 drops 38;2 colours whatever the desktop terminal said.
      {"screen with COLORTERM",
       {"screen", "truecolor", "1.pts-0.host"},
       Entry(8),
       TerminalKind::kAnsi},
      {"screen.xterm-256color",
       {"screen.xterm-256color", "truecolor", "1.x"},
       Entry(256),
       TerminalKind::kAnsi},
      {"TERM=screen without STY or TMUX", {"screen", "truecolor"}, Entry(8), TerminalKind::kAnsi},
      {"another TERM inside screen",
       {"xterm-256color", "truecolor", "1.x"},
       Entry(256),
       TerminalKind::kAnsi},
      {"screen inside tmux",
       {"screen", "truecolor", "1.x", "/tmp/tmux-0/default,1,0"},
       Entry(8),
       TerminalKind::kAnsi},
      // tmux also calls itself screen; it turns 24-bit colour into what it can show.
      {"tmux as TERM=screen",
       {"screen", "truecolor", nullptr, "/tmp/tmux-0/default,1,0"},
       Entry(8),
       TerminalKind::kTrueColour},
      {"tmux-256color",
       {"tmux-256color", "truecolor", nullptr, "/tmp/t,1,0"},
       Entry(256),
       TerminalKind::kTrueColour},
      {"tmux inside screen",
       {"tmux-256color", "truecolor", "1.x", "/tmp/t,1,0"},
       Entry(256),
       TerminalKind::kTrueColour},
      {"tmux without COLORTERM",
       {"tmux-256color", nullptr, nullptr, "/tmp/t,1,0"},
       Entry(256),
       TerminalKind::kAnsi},
      {"the Linux console", {"linux", "truecolor"}, Entry(8), TerminalKind::kLinuxConsole},
      {"vt100", {"vt100"}, Entry(-1), TerminalKind::kMonochrome},
      {"vt220 with COLORTERM", {"vt220", "truecolor"}, Entry(-1), TerminalKind::kMonochrome},
      {"forced 16",
       {"xterm-256color", "truecolor", nullptr, nullptr, "16"},
       Entry(256),
       TerminalKind::kAnsi},
      {"forced 16 on the Linux console",
       {"linux", nullptr, nullptr, nullptr, "16"},
       Entry(8),
       TerminalKind::kLinuxConsole},
      {"forced truecolor in screen",
       {"screen", nullptr, "1.x", nullptr, "truecolor"},
       Entry(8),
       TerminalKind::kTrueColour},
      {"forced 16 on vt100",
       {"vt100", nullptr, nullptr, nullptr, "16"},
       Entry(-1),
       TerminalKind::kAnsi},
      {"an empty SZOTAR_COLOR is unset",
       {"vt100", nullptr, nullptr, nullptr, ""},
       Entry(-1),
       TerminalKind::kMonochrome},
  };
  for (const KindCase& c : cases) {
    std::string error;
    const auto kind = ChooseTerminalKind(c.environment, c.entry, &error);
    ASSERT_TRUE(kind.has_value()) << c.what << ": " << error;
    EXPECT_EQ(*kind, c.want) << c.what;
    EXPECT_EQ(error, "") << c.what;
  }
}

TEST(TerminalProfileTest, RefusesTerminalsThatCannotShowTheScreens) {
  TerminfoEntry no_cursor = Entry(-1);
  no_cursor.cursor_addressing = false;
  const struct {
    TerminalEnvironment environment;
    TerminfoEntry entry;
    std::string want;
  } cases[] = {
      {{nullptr},
       {},
       "the terminal is unknown (TERM is not set); without the screens, try: szotar --lookup WORD"},
      {{""},
       {},
       "the terminal is unknown (TERM is not set); without the screens, try: szotar --lookup WORD"},
      {{"dumb"},
       no_cursor,
       "the terminal \"dumb\" cannot place the cursor; without the screens, try: szotar --lookup "
       "WORD"},
      // Even when the database lacks its entry.
      {{"dumb"},
       {},
       "the terminal \"dumb\" cannot place the cursor; without the screens, try: szotar --lookup "
       "WORD"},
      {{"glasstty"},
       no_cursor,
       "the terminal \"glasstty\" cannot place the cursor; without the screens, try: szotar "
       "--lookup WORD"},
      {{"xterm", nullptr, nullptr, nullptr, "256"},
       Entry(256),
       "SZOTAR_COLOR is \"256\"; it may be 16 or truecolor"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ChooseTerminalKind(c.environment, c.entry, &error).has_value()) << c.want;
    EXPECT_EQ(error, c.want);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The entries Debian ships, read through the terminfo library.
TEST(TerminalProfileTest, ReadsTheTerminfoDatabase) {
  const TerminfoEntry vt100 = ReadTerminfo("vt100");
  ASSERT_TRUE(vt100.found);
  EXPECT_LT(vt100.colours, 8);
  EXPECT_TRUE(vt100.cursor_addressing);
  EXPECT_EQ(vt100.line_drawing_on, "\x0e");  // padding left out
  const TerminfoEntry xterm = ReadTerminfo("xterm-256color");
  ASSERT_TRUE(xterm.found);
  EXPECT_EQ(xterm.colours, 256);
  EXPECT_FALSE(xterm.direct_colour);
  EXPECT_EQ(xterm.line_drawing_on, "\x1b(0");
  EXPECT_EQ(xterm.line_drawing_off, "\x1b(B");
  EXPECT_NE(xterm.line_drawing_pairs.find("qq"), std::string::npos);
  const TerminfoEntry dumb = ReadTerminfo("dumb");
  ASSERT_TRUE(dumb.found);
  EXPECT_FALSE(dumb.cursor_addressing);
  EXPECT_FALSE(ReadTerminfo("no-such-terminal-here").found);
  EXPECT_FALSE(ReadTerminfo(nullptr).found);
}

}  // namespace
}  // namespace szotar
