#include "screens/help/help_pager.h"

#include <cstdint>

#include "charset/charset.h"
#include "screens/help/help_pages.h"
#include "screens/kit/screen_kit.h"
#include "screens/kit/text_piece.h"

namespace szotar {

namespace {

constexpr int kFrameColour = 7;
constexpr int kTitleColour = 137;  // light blue, blinking
constexpr int kTitleColumn = 37, kTitleRow = 2;

}  // namespace

void DrawHelpPage(Program& program, int page, bool entering) {
  Console& console = program.Console;
  // The background is never set here: the curtain before page 1 put the
  // user's colours in force, and they stay for every page.
  console.ClearScreen();
  if (entering) HideCursor(program);
  console.SetTextColour(kFrameColour);
  DrawBox(console, boxes::kHelpPage);
  console.SetTextColour(kTitleColour);
  console.MoveCursor(kTitleColumn, kTitleRow);
  console.WriteText("Help "_cwi);
  console.WriteChar(static_cast<std::uint8_t>('0' + page));
  DrawPieces(console, HelpPageBody(page), program.Colours.TextColour);
  DrawPieces(console, HelpFooter(page), program.Colours.TextColour);
}

int HelpPage(Program& program, int page, bool entering) {
  DrawHelpPage(program, page, entering);
  Console& console = program.Console;
  for (;;) {
    // Only the scan code after a 0 counts: the letters I, O and Q carry the
    // same numbers as PgUp, End and PgDn and do nothing.
    if (console.ReadKey() != 0) continue;
    switch (console.ReadKey()) {
      case scan::kPgUp:
        if (page < kHelpPageCount) return page + 1;
        break;
      case scan::kPgDn:
        if (page > 1) return page - 1;
        break;
      case scan::kEnd:
        CurtainTransition(program);
        return kLeaveHelp;
      default:
        break;
    }
  }
}

ScreenId HelpScreen(Program& program) {
  // A page change has no animation and no drain: keys typed meanwhile stay
  // queued for the next page.
  bool entering = true;
  for (int page = 1; page != kLeaveHelp; entering = false) page = HelpPage(program, page, entering);
  return ScreenId::kContinue;
}

}  // namespace szotar
