// The options that shape an import, beside --root and the sources: kept in
// one place so that the command line's parser only hands them over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace szotar::import {

enum class SourceFormat { kByName, kText, kTsv, kDictd, kStarDict, kTei, kSzotar };

struct ImportOptions {
  SourceFormat format = SourceFormat::kByName;  // --format
  bool transliterate = false;                   // --transliterate
  bool skip_bad = false;                        // --skip-bad
  bool quiet = false;                           // -q, --quiet
  bool add = false;                             // --add
  bool allow_empty = false;                     // --allow-empty
  bool no_wait = false;                         // --no-wait
};

// Sets the option `name` ("--format", "-q", ...) with `value` when it takes
// one. nullopt when `name` is none of these options; else an error message,
// empty on success.
std::optional<std::string> SetImportOption(std::string_view name,
                                           std::optional<std::string_view> value,
                                           ImportOptions& options);
bool ImportOptionTakesValue(std::string_view name);

// The format of a source: --format, else a folder is szotar's own
// dictionary folder, else by its name: .tsv or .tab TSV, .index or
// .dict(.dz) dictd, .ifo StarDict, .tei or .xml TEI, anything else the text
// format. A trailing .gz is passed over.
SourceFormat FormatOf(const std::string& source, SourceFormat chosen);
const char* FormatName(SourceFormat format);

// The --help lines of these options.
const char* ImportOptionsHelp();

}  // namespace szotar::import
