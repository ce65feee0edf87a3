// The two questions at the end of a search: go on working, and really quit.
#pragma once

#include "screens/kit/program.h"

namespace szotar {

// "DOLGOZUNK MÉG (I/N) ?..." on row 3 of whatever is on screen: I leads to
// the Search screen, N to the Quit dialogue.
ScreenId ContinueDialogue(Program& program);

// "Valóban ki akar lépni ?...": N leads back to the Search screen, I to the
// Farewell screen.
ScreenId QuitDialogue(Program& program);

}  // namespace szotar
