// dictd: NAME.index lists each headword with its article's offset and
// length in NAME.dict.dz, in dictd's base-64 digits, TAB-parted. The
// 00-database-* entries describe the database: UTF-8, and searched with
// every character (00-database-allchars), so that "z.B." and "Check-in" are
// found as typed. dictd makes the query small (by the C.UTF-8 locale) and
// searches the index by halving, comparing bytes; so the index holds the
// headwords in small letters, sorted byte by byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/articles.h"
#include "export/output_folder.h"
#include "export/stardict_writer.h"

namespace szotar::exporter {

// The index's form of a headword: in small letters.
std::string DictdWord(std::string_view word);

// `headers`: more 00-database-* entries, name and text.
void WriteDictd(OutputFolder& folder, const DatabaseInfo& info, const std::string& url,
                const std::vector<std::pair<std::string, std::string>>& headers,
                const std::vector<ExportArticle>& articles);

}  // namespace szotar::exporter
