// The dictionaries that szotar-export writes carry each entry as it is: an
// article's lines are the entries of its headword, each the German part, a
// TAB and the Hungarian part. The export marks such a database, and the
// import then takes those lines as they are instead of reading the article
// as a public dictionary's, so that an export imported again gives back
// every entry.
#pragma once

#include <string_view>

#include "import/entry_intake.h"

namespace szotar::import {

// The marks: a dictd header entry, and words of a StarDict description.
inline constexpr std::string_view kExportedDictdHeader = "00-database-szotar-export";
inline constexpr std::string_view kExportedStarDictMark = "written by szotar-export";

// Takes each line of the article as one entry of the text format; `line`
// names the article in messages.
void TakeExportedArticle(std::string_view text, LineNumber line, EntryIntake& intake);

}  // namespace szotar::import
