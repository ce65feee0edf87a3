// Start-up and the loop over screens.
#pragma once

#include "screens/kit/program.h"

namespace szotar {

// Runs one screen and returns the one it names next.
ScreenId RunScreen(ScreenId screen, Program& program);

// Fills program.Colours from szin.txt, creating the file with the defaults
// when it cannot be opened. A file failure ends the program with the report.
void LoadColourSettings(Program& program);

// Loads the colour settings, then moves from screen to screen from the title
// on until a screen names the end. A file failure or Ctrl-Break ends it by
// throwing ProgramExit.
void RunProgram(Program& program);

}  // namespace szotar
