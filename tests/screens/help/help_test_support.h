// A help pager on the headless device, entered as the search screen's
// curtain leaves the console: blank in the user's colours, those colours in
// force, Ctrl-Break reaching the program as code 3.
#pragma once

#include "console/console.h"
#include "screens/help/help_pager.h"
#include "screens/kit/program.h"
#include "support/headless_device.h"

namespace szotar::test_support {

struct HelpRun {
  HeadlessDevice device;
  Console console{device};
  Program program{console, "/nonexistent/szotar/nemet"};

  explicit HelpRun(ColourSettings colours = {14, 1}) {
    program.Colours = colours;
    console.SetBreakCheck(false);
    console.SetBackground(colours.BackgroundColour);
    console.SetTextColour(colours.TextColour);
    console.ClearScreen();
  }

  // Runs the pager until it waits for a key the script does not hold, so
  // the page it waits on stays on the console. False when the help ended.
  bool RunUntilScriptEnds() {
    try {
      HelpScreen(program);
      return false;
    } catch (const ScriptEnded&) {
      return true;
    }
  }

  // Pages forward to page n and leaves it waiting there.
  void ShowPage(int n) {
    for (int i = 1; i < n; ++i) device.Press(1000, scan::kPgUp);
    RunUntilScriptEnds();
  }

  // The page number in the title "Help n" at (37,2), or 0 if there is none.
  int TitlePage() const {
    if (TextAt(console, 37, 2, 5) != "Help ") return 0;
    const int digit = console.At(42, 2).code - '0';
    return digit >= 1 && digit <= 7 ? digit : 0;
  }
};

}  // namespace szotar::test_support
