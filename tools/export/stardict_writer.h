// StarDict: NAME.ifo, NAME.idx with each headword (UTF-8, NUL-ended) and
// its article's offset and size in NAME.dict.dz (32-bit big-endian),
// NAME.syn with each further form and the number of its headword's .idx
// entry. Readers search both by halving, so both are sorted by StarDict's
// order: ASCII letters without case first, then byte by byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/articles.h"
#include "export/output_folder.h"

namespace szotar::exporter {

// StarDict's order of two headwords (negative, 0, positive).
int StarDictCompare(std::string_view a, std::string_view b);

struct DatabaseInfo {
  std::string name;         // the files' name: "szotar-deu-hun"
  std::string title;        // what readers show as the dictionary's name
  std::string description;  // one line
};

void WriteStarDict(OutputFolder& folder, const DatabaseInfo& info,
                   const std::vector<ExportArticle>& articles);

}  // namespace szotar::exporter
