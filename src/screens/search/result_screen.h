// A search while it runs: the query box, the counter box and the list that
// grows by one framed row per hit, fifteen to a page.
#pragma once

#include <string_view>

#include "dictionary/block_search.h"
#include "dictionary/search.h"
#include "screens/kit/program.h"

namespace szotar {

// Rows of hits on one page.
inline constexpr int kPageRows = 15;

// Scans the dictionary for program.Query, lists (or, for a query of one
// blank, only counts) the hits, and leads to the Continue dialogue.
ScreenId ResultScreen(Program& program);

// The result list's search of program.DataDir and program.MoreDictionaries,
// in that order, for program.Query (the screens' rule: it or
// `capitalised`, CapitaliseFirst of it), each hit
// handed to `on_hit`. A file failure is reported at the cursor, in the
// colour of the last line read, and ends the program.
ScanSummary ScanForResults(Program& program, std::string_view capitalised,
                           const HitHandler& on_hit);

}  // namespace szotar
