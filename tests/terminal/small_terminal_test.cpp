// szotar on a terminal smaller than its 80x25 screens, run for real on a
// pty: it asks the terminal to grow in the dimension that falls short, gives
// the old size back on the way out while the terminal still has the size it
// set, and where the terminal does not grow shows a notice that the keys
// named on it leave.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/dictionary_dir.h"
#include "support/fake_terminal.h"

namespace szotar {
namespace {

using test_support::DictionaryDir;
using test_support::FakeTerminal;

// The title screen's frame along its top row.
constexpr std::string_view kFrameTop = "╔══════════";
constexpr std::string_view kLeave = "\x1b[?1049l";
constexpr std::string_view kNotice = "Kérem, nagyítsa a terminált legalább 80x25 méretűre";

class SmallTerminal : public ::testing::Test {
 protected:
  FakeTerminal::Setup Terminal(int columns, int rows, bool honours_resize) const {
    FakeTerminal::Setup setup;
    setup.columns = columns;
    setup.rows = rows;
    setup.honours_resize = honours_resize;
    setup.environment = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "COLORTERM="};
    return setup;
  }
  std::vector<std::string> Szotar() const {
    return {std::string(SZOTAR_BIN_DIR) + "/szotar", "--no-animation", "--root",
            dictionary_.root().string()};
  }

  DictionaryDir dictionary_;
};

// Asked to grow, the terminal does: the screens come without a notice, and
// a way out gives the old size back, unless the user chose another size.
TEST_F(SmallTerminal, GrowsWhereItFallsShortAndGivesTheSizeBack) {
  struct Case {
    int columns, rows;
    const char* asked;     // ROWS;COLUMNS, or "" for no request
    int user_columns = 0;  // the user resizes the window before the end
    int user_rows = 0;
    const char* given_back;  // the request on the way out, or ""
  } cases[] = {
      {80, 24, "25;80", 0, 0, "\x1b[8;24;80t"},
      {100, 20, "25;100", 0, 0, "\x1b[8;20;100t"},
      {70, 30, "30;80", 0, 0, "\x1b[8;30;70t"},
      {60, 10, "25;80", 0, 0, "\x1b[8;10;60t"},
      {80, 24, "25;80", 90, 30, ""},
      {80, 25, "", 0, 0, ""},
      {132, 43, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    FakeTerminal terminal(Szotar(), Terminal(c.columns, c.rows, true));
    ASSERT_TRUE(terminal.WaitFor(kFrameTop)) << what << ": no title screen";
    EXPECT_EQ(terminal.output().find(kNotice), std::string::npos) << what;
    const std::vector<std::string> asked =
        *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{};
    EXPECT_EQ(terminal.requests(), asked) << what;
    if (c.user_columns > 0) {
      terminal.Resize(c.user_columns, c.user_rows);
      const std::size_t before = terminal.output().size();
      // The screen is drawn again for the new size.
      ASSERT_TRUE(terminal.WaitFor(kFrameTop, before)) << what;
    }
    terminal.Signal(SIGTERM);
    const auto status = terminal.Wait();
    ASSERT_TRUE(status) << what << ": still running";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << what;
    const std::size_t leave = terminal.output().rfind(kLeave);
    ASSERT_NE(leave, std::string::npos) << what;
    const std::string after = terminal.output().substr(leave);
    if (*c.given_back)
      EXPECT_NE(after.find(c.given_back), std::string::npos) << what;
    else
      EXPECT_EQ(after.find("\x1b[8;"), std::string::npos) << what;
    EXPECT_TRUE(terminal.SettingsAsBefore()) << what;
  }
}

// The usual way out, through the two questions and the farewell, gives the
// old size back as a signal does.
TEST_F(SmallTerminal, TheFarewellGivesTheSizeBack) {
  FakeTerminal terminal(Szotar(), Terminal(80, 24, true));
  ASSERT_TRUE(terminal.WaitFor(kFrameTop));
  terminal.Type(" ");  // any key leaves the title
  ASSERT_TRUE(terminal.WaitFor("Kérem a keresendő magyar/német szót :"));
  terminal.Type("qqqq\r");
  ASSERT_TRUE(terminal.WaitFor("DOLGOZUNK MÉG (I/N) ?..."));
  terminal.Type("n");
  ASSERT_TRUE(terminal.WaitFor("Valóban ki akar lépni ?..."));
  terminal.Type("i");
  const auto status = terminal.Wait();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(terminal.requests(), (std::vector<std::string>{"25;80", "24;80"}));
  EXPECT_EQ(terminal.Size(), std::make_pair(80, 24));
  EXPECT_TRUE(terminal.SettingsAsBefore());
}

// While it waits for the terminal to grow, the program sleeps between its
// looks at the size, also once a resize it did not ask for has woken it
// (the size is read a few times, not thousands).
TEST_F(SmallTerminal, TheWaitForTheGrowthSleepsAfterAResize) {
  const std::string strace = "/usr/bin/strace";
  if (access(strace.c_str(), X_OK) != 0 ||
      std::system((strace + " -qq -o /dev/null true >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "strace is missing or cannot trace here";
  const std::string trace = (dictionary_.root() / "ioctl.trace").string();
  std::vector<std::string> argv = {strace, "-qq", "-o", trace, "-e", "trace=ioctl"};
  for (const std::string& arg : Szotar()) argv.push_back(arg);
  FakeTerminal::Setup setup = Terminal(80, 24, false);
  setup.environment.push_back("ASAN_OPTIONS=detect_leaks=0");  // LeakSanitizer cannot run traced
  FakeTerminal terminal(argv, setup);
  ASSERT_TRUE(terminal.WaitFor("\x1b[8;25;80t"));
  terminal.Resize(90, 24);  // not the size asked for: the wait goes on
  ASSERT_TRUE(terminal.WaitFor("(most 90x24)."));
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.Wait());
  std::ifstream lines(trace);
  int size_reads = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("TIOCGWINSZ") != std::string::npos) ++size_reads;
  EXPECT_GT(size_reads, 0) << "nothing traced";
  EXPECT_LT(size_reads, 100);
}

// A stop gives the old size back with the terminal; going on asks again.
TEST_F(SmallTerminal, SuspendGivesTheSizeBackAndGoingOnAsksAgain) {
  FakeTerminal terminal(Szotar(), Terminal(80, 24, true));
  ASSERT_TRUE(terminal.WaitFor(kFrameTop));
  terminal.Signal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitStopped());
  ASSERT_TRUE(terminal.WaitFor("\x1b[8;24;80t"));
  EXPECT_EQ(terminal.Size(), std::make_pair(80, 24));
  EXPECT_TRUE(terminal.SettingsAsBefore());
  const std::size_t stopped = terminal.output().size();
  terminal.Signal(SIGCONT);
  ASSERT_TRUE(terminal.WaitFor(kFrameTop, stopped));
  EXPECT_EQ(terminal.requests(), (std::vector<std::string>{"25;80", "24;80", "25;80"}));
  EXPECT_EQ(terminal.Size(), std::make_pair(80, 25));
  EXPECT_EQ(terminal.output().find(kNotice), std::string::npos);
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.Wait());
  EXPECT_EQ(terminal.Size(), std::make_pair(80, 24));
  EXPECT_TRUE(terminal.SettingsAsBefore());
}

// The terminal does not grow: the notice, in Hungarian and English, with
// the size now, the size needed and the keys that leave. q and Esc end the
// program with status 1, Ctrl-C with 255, the terminal as it was.
TEST_F(SmallTerminal, TheNoticeBeforeTheFirstScreenLeavesWithOneKey) {
  struct Case {
    const char* key;
    int status;
  } cases[] = {{"q", 1}, {"Q", 1}, {"\x1b", 1}, {"\x03", 255}, {"qq\x03", 1}};
  for (const Case& c : cases) {
    const std::string what = "key " + std::to_string(static_cast<unsigned char>(c.key[0]));
    FakeTerminal terminal(Szotar(), Terminal(80, 24, false));
    ASSERT_TRUE(terminal.WaitFor("(most 80x24).")) << what;
    for (const char* line : {"Kérem, nagyítsa a terminált legalább 80x25 méretűre (most 80x24).",
                             "Please enlarge the terminal to at least 80x25 (now 80x24).",
                             "Kilépés: q vagy Esc (Ctrl-C is).", "To leave: q or Esc (or Ctrl-C)."})
      EXPECT_TRUE(terminal.WaitFor(line)) << what << ": " << line;
    EXPECT_EQ(terminal.output().find(kFrameTop), std::string::npos) << what;
    // Other keys do nothing here.
    terminal.Type("x\r ");
    EXPECT_FALSE(terminal.Wait(300)) << what;
    terminal.Type(c.key);
    const auto status = terminal.Wait();
    ASSERT_TRUE(status) << what << ": still running";
    EXPECT_TRUE(WIFEXITED(*status)) << what;
    EXPECT_EQ(WEXITSTATUS(*status), c.status) << what;
    EXPECT_TRUE(terminal.SettingsAsBefore()) << what;
    EXPECT_TRUE(terminal.output().ends_with(kLeave)) << what;
    EXPECT_EQ(terminal.output().find("\x1b[8;", terminal.output().rfind(kLeave)), std::string::npos)
        << what << ": a size given back that was never set";
  }
}

// Once the screens have begun, a window shrunk below 80x25 shows the notice
// and keys are dropped (the notice says so) until it fits again.
TEST_F(SmallTerminal, TheNoticeDuringARunDropsKeys) {
  FakeTerminal terminal(Szotar(), Terminal(80, 25, true));
  ASSERT_TRUE(terminal.WaitFor(kFrameTop));
  terminal.Resize(70, 20);
  ASSERT_TRUE(terminal.WaitFor("(most 70x20)."));
  EXPECT_TRUE(terminal.WaitFor("Amíg kicsi, a leütött billentyűk elvesznek."));
  EXPECT_TRUE(terminal.WaitFor("Keys typed while it is too small are dropped."));
  EXPECT_EQ(terminal.output().find("To leave: q"), std::string::npos);
  terminal.Type("q\x1b");
  EXPECT_FALSE(terminal.Wait(300));
  const std::size_t shrunk = terminal.output().size();
  terminal.Resize(80, 25);
  EXPECT_TRUE(terminal.WaitFor(kFrameTop, shrunk));
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.Wait());
  EXPECT_TRUE(terminal.SettingsAsBefore());
}

// Without a controlling terminal (a new session), standard input and
// output on a terminal are used, as less does; no SIGWINCH can come, so the
// size is watched instead.
TEST_F(SmallTerminal, StandardInputAndOutputWithoutAControllingTerminal) {
  FakeTerminal::Setup setup = Terminal(80, 25, true);
  setup.controlling = false;
  FakeTerminal terminal(Szotar(), setup);
  ASSERT_TRUE(terminal.WaitFor(kFrameTop));
  EXPECT_EQ(terminal.output().find("no controlling terminal"), std::string::npos);
  terminal.Type(" ");  // any key leaves the title
  ASSERT_TRUE(terminal.WaitFor("Kérem a keresendő magyar/német szót :"));
  terminal.Resize(70, 20);
  ASSERT_TRUE(terminal.WaitFor("(most 70x20)."));
  const std::size_t shrunk = terminal.output().size();
  terminal.Resize(80, 25);
  ASSERT_TRUE(terminal.WaitFor("Kérem a keresendő magyar/német szót :", shrunk));
  terminal.Signal(SIGTERM);
  const auto status = terminal.Wait();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(terminal.output().ends_with(kLeave));
  EXPECT_TRUE(terminal.SettingsAsBefore());
}

// There too a small terminal is asked to grow, and the wait for it watches
// the size, no SIGWINCH telling; the way out gives the old size back.
TEST_F(SmallTerminal, WithoutAControllingTerminalTheGrowthIsWatched) {
  FakeTerminal::Setup setup = Terminal(80, 24, true);
  setup.controlling = false;
  FakeTerminal terminal(Szotar(), setup);
  ASSERT_TRUE(terminal.WaitFor(kFrameTop));
  EXPECT_EQ(terminal.output().find(kNotice), std::string::npos);
  EXPECT_EQ(terminal.Size(), std::make_pair(80, 25));
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.Wait());
  EXPECT_EQ(terminal.requests(), (std::vector<std::string>{"25;80", "24;80"}));
  EXPECT_EQ(terminal.Size(), std::make_pair(80, 24));
  EXPECT_TRUE(terminal.SettingsAsBefore());
}

}  // namespace
}  // namespace szotar
