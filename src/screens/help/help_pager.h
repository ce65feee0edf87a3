// The help pager: seven full-screen pages, entered from the search screen
// at page 1. PgUp leads to the next page, PgDn to the previous one, and End
// leaves through the curtain for the continue question.
#pragma once

#include "screens/kit/program.h"

namespace szotar {

// What a help page leads to: the number of the next page, or kLeaveHelp
// once End's curtain has closed.
inline constexpr int kLeaveHelp = 0;

// Draws page `page` completely, in the colours in force; `entering` (from the
// search screen) also hides the cursor, saving its shape.
void DrawHelpPage(Program& program, int page, bool entering);

// Draws the page, then reads keys until one leads elsewhere; the others are
// read and dropped without a redraw.
int HelpPage(Program& program, int page, bool entering);

// Pages from 1 on until End; then the continue question follows.
ScreenId HelpScreen(Program& program);

}  // namespace szotar
