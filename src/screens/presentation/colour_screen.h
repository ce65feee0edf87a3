// The colour settings screen: F1 steps the text colour, F2 the background,
// any other key saves the pair in szin.txt and goes back to the search.
#pragma once

#include "screens/kit/program.h"

namespace szotar {

ScreenId ColourScreen(Program& program);

// Writes the colours to a new file beside szin.txt, flushed to disk, and
// renames it over szin.txt, so the old file stays whole until the new one
// is complete. A failure is reported on the console and ends the program.
void SaveColourSettings(Program& program);

}  // namespace szotar
