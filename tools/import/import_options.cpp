#include "import/import_options.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "charset/printable.h"

namespace szotar::import {
namespace {

constexpr std::array<std::pair<const char*, SourceFormat>, 6> kFormats = {{
    {"text", SourceFormat::kText},
    {"tsv", SourceFormat::kTsv},
    {"dictd", SourceFormat::kDictd},
    {"stardict", SourceFormat::kStarDict},
    {"tei", SourceFormat::kTei},
    {"szotar", SourceFormat::kSzotar},
}};

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

}  // namespace

bool ImportOptionTakesValue(std::string_view name) { return name == "--format"; }

std::optional<std::string> SetImportOption(std::string_view name,
                                           std::optional<std::string_view> value,
                                           ImportOptions& options) {
  if (name == "--format") {
    if (!value) return std::string("--format needs a value");
    for (const auto& [format_name, format] : kFormats)
      if (*value == format_name) {
        options.format = format;
        return std::string();
      }
    return "unknown format '" + Printable(Excerpt(*value)) +
           "' (text, tsv, dictd, stardict, tei or szotar)";
  }
  bool* flag = name == "--transliterate"           ? &options.transliterate
               : name == "--skip-bad"              ? &options.skip_bad
               : name == "--quiet" || name == "-q" ? &options.quiet
               : name == "--add"                   ? &options.add
               : name == "--allow-empty"           ? &options.allow_empty
               : name == "--no-wait"               ? &options.no_wait
                                                   : nullptr;
  if (flag == nullptr) return std::nullopt;
  if (value) return std::string(name) + " takes no value";
  *flag = true;
  return std::string();
}

SourceFormat FormatOf(const std::string& source, SourceFormat chosen) {
  if (chosen != SourceFormat::kByName) return chosen;
  std::error_code ec;
  if (std::filesystem::is_directory(source, ec)) return SourceFormat::kSzotar;
  std::string_view name = source;
  if (EndsWith(name, ".gz") || EndsWith(name, ".dz")) name.remove_suffix(3);
  if (EndsWith(name, ".tsv") || EndsWith(name, ".tab")) return SourceFormat::kTsv;
  if (EndsWith(name, ".index") || EndsWith(name, ".dict")) return SourceFormat::kDictd;
  if (EndsWith(name, ".ifo")) return SourceFormat::kStarDict;
  if (EndsWith(name, ".tei") || EndsWith(name, ".xml")) return SourceFormat::kTei;
  return SourceFormat::kText;
}

const char* FormatName(SourceFormat format) {
  for (const auto& [name, f] : kFormats)
    if (f == format) return name;
  return "text";
}

const char* ImportOptionsHelp() {
  return "  --format FORMAT   read every source as FORMAT: text, tsv, dictd, stardict,\n"
         "                    tei or szotar (default: by the file's name, see below)\n"
         "  --transliterate   write a character that CWI-2 lacks in its nearest form\n"
         "                    (\xE2\x80\x9E as \", \xE2\x80\x93 as -, \xE2\x82\xAC as EUR, "
         "\xC3\xB4 as o), not refusing its line\n"
         "  --skip-bad        leave out the lines that cannot be written, and write the\n"
         "                    rest (exit status 3)\n"
         "  --add             add the entries to the dictionary already in DIR instead\n"
         "                    of replacing it\n"
         "  --allow-empty     write the dictionary even when the sources hold no entry\n"
         "                    (without it such an import is refused)\n"
         "  --no-wait         end at once (status 1) when another import into DIR is\n"
         "                    running, instead of waiting for it\n"
         "  -q, --quiet       show only errors\n";
}

}  // namespace szotar::import
