// The pieces of the result screen that every way of listing hits shares:
// the boxes, the counters, one listed hit, the page break, the not-found
// box and the end of a search.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/search.h"
#include "screens/kit/program.h"

namespace szotar {

void DrawResultScreen(Program& program);
void WriteCounters(Program& program);
// The hit on the next row after its dictionary's mark (may be empty),
// `hit` (its text at its 1-based position in the line) in white.
void ListHit(Program& program, std::string_view line, const HitLocation& hit,
             std::string_view mark = {});
// The mark of a hit's dictionary (by its index in SearchedFolders), or
// nothing for the first.
std::string_view DictionaryMark(const Program& program, int dictionary);
// The dictionaries a search reads, in order.
std::vector<std::filesystem::path> SearchedFolders(const Program& program);
// After a full page: kStop for Esc, else the page scrolled away.
ScanControl PageBreak(Program& program);
void ShowNotFound(Program& program, bool read_any_line);
// The text colour a search leaves in force, and the report of its file
// failure, which ends the program.
void FinishScan(Program& program, const ScanSummary& summary);

}  // namespace szotar
