// The exports as lines of text: TSV and JSON Lines, UTF-8.
//
// TSV: German-Hungarian, an entry a line, its German part, a TAB, its
// Hungarian part (the import reads it back as it is); Hungarian-German, a
// line for each German entry of a headword: the headword, the German part,
// the note (labels, the whole meaning), TAB-parted.
//
// JSON Lines: German-Hungarian, an object an entry with "german",
// "hungarian" and the parsed parts as the look-up gives them;
// Hungarian-German, an object a headword: "headword", "forms" and
// "german", a list of objects with "german" and "note".
#pragma once

#include <string>
#include <vector>

#include "export/articles.h"
#include "export/dictionary_entries.h"

namespace szotar::exporter {

std::string GermanTsv(const std::vector<ExportEntry>& entries);
std::string HungarianTsv(const std::vector<ExportArticle>& articles);
std::string GermanJson(const std::vector<ExportEntry>& entries);
std::string HungarianJson(const std::vector<ExportArticle>& articles);

}  // namespace szotar::exporter
