// The goodbye in Hungarian and German, after which the console is left blank,
// light grey on black, with the cursor shown again.
#pragma once

#include "screens/kit/program.h"

namespace szotar {

// Plays the farewell and names the end of the program (exit status 0).
ScreenId FarewellScreen(Program& program);

}  // namespace szotar
