// The result list with a learner's help, when the program was started with
// -i, -a, -w, -r, -s/--stem or --fuzzy: the same screen, counter, pages and
// highlight (on the part that matched), searched as the command line
// searches (dictionary/learner_search.h). When nothing is found and the
// nearest words are asked for, their entries are listed instead of the
// not-found box, under a note on row 4 of the query box, which neither the
// page breaks nor the question after the search touch.
#pragma once

#include "screens/kit/program.h"

namespace szotar {

// Whether the program's searches take the learner's path.
bool UsesLearnerSearch(const Program& program);

// Lists the hits of program.Query on the drawn result screen.
void ListLearnerResults(Program& program);

}  // namespace szotar
