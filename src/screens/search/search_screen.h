// The program's home: the usage guide, the prompt, one typed line and what
// it means (colour settings, the over-long warning, help, or a search).
#pragma once

#include <cstddef>

#include "screens/kit/program.h"

namespace szotar {

// A search runs for a query of 1 to this many characters.
inline constexpr std::size_t kLongestQuery = 30;

// Draws the screen, reads the query into program.Query and names the next
// screen: Colour (empty line), Search (after the over-long warning), Help
// ("HELP") or Result (anything else).
ScreenId SearchScreen(Program& program);

}  // namespace szotar
