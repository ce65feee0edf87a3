#include "export/export_command.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>

#include "export/articles.h"
#include "export/dictd_writer.h"
#include "export/dictionary_entries.h"
#include "export/line_writers.h"
#include "export/output_folder.h"
#include "export/stardict_writer.h"
#include "import/exported_article.h"
#include "options/option_parser.h"

namespace szotar::exporter {

namespace {

constexpr std::string_view kProgram = "szotar-export";

enum class Format { kStarDict, kDictd, kTsv, kJson };

struct Arguments {
  std::optional<std::filesystem::path> root;
  std::optional<Format> format;
  std::filesystem::path output;
  bool help = false;
  bool version = false;
};

std::string UsageText() {
  return "Usage: szotar-export [--root=DIR] --format=FORMAT --output=DIR\n"
         "Writes the first dictionary szotar searches (your own, else the installed\n"
         "one; DIR/szotar/nemet with --root) in FORMAT into the output folder, in\n"
         "both directions: szotar-deu-hun (an article for each German headword) and\n"
         "szotar-hun-deu (an article for each Hungarian headword, with the German\n"
         "entries that give it).\n"
         "\n"
         "  --root DIR        export DIR/szotar/nemet\n"
         "  --format FORMAT   stardict (NAME.ifo .idx .syn .dict.dz: sdcv, GoldenDict,\n"
         "                    KOReader), dictd (NAME.index .dict.dz: dictd and dict),\n"
         "                    tsv (NAME.tsv) or json (NAME.jsonl, JSON Lines)\n"
         "  --output DIR      the folder to write to (made when missing)\n"
         "  -h, --help        show this help and end\n"
         "  -V, --version     show the version and end\n"
         "\n"
         "szotar-import reads a stardict or dictd szotar-deu-hun back, entry for entry;\n"
         "dictd serves the dictd export in a UTF-8 locale (C.UTF-8).\n"
         "Exit status: 0 written, 1 the dictionary could not be read or the export\n"
         "written, 2 a wrong command line. See szotar-export(1).\n";
}

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::ostream& err) {
  using Value = OptionEntry::Value;
  using Taken = std::optional<std::string>;
  Arguments parsed;
  bool have_output = false;
  const OptionEntry options[] = {
      HelpOption(parsed.help),
      VersionOption(parsed.version),
      RootOption(parsed.root),
      {"format", 0, Value::kRequired,
       [&](const char* name) -> Taken {
         const std::string_view format(name);
         if (format == "stardict")
           parsed.format = Format::kStarDict;
         else if (format == "dictd")
           parsed.format = Format::kDictd;
         else if (format == "tsv")
           parsed.format = Format::kTsv;
         else if (format == "json")
           parsed.format = Format::kJson;
         else
           return "--format is stardict, dictd, tsv or json, not " + Quoted(format);
         return std::nullopt;
       }},
      {"output", 0, Value::kRequired,
       [&](const char* dir) -> Taken {
         if (*dir == '\0') return std::string("the folder given to --output is empty");
         parsed.output = dir;
         have_output = true;
         return std::nullopt;
       }},
  };
  std::string error;
  const auto operands = ParseOptions(kProgram, args, options, &error);
  if (!operands) {
    err << error;
    return std::nullopt;
  }
  if (parsed.help || parsed.version) return parsed;
  const char* missing = !parsed.format ? "--format" : !have_output ? "--output" : nullptr;
  if (missing != nullptr) {
    err << UsageError(kProgram, std::string(missing) + " is needed");
    return std::nullopt;
  }
  if (!operands->operands.empty()) {
    err << UsageError(kProgram, "no operand is taken: " + Quoted(operands->operands.front()));
    return std::nullopt;
  }
  return parsed;
}

const DatabaseInfo kGermanHungarian{
    "szotar-deu-hun", "szotar Deutsch-Ungarisch",
    "German-Hungarian dictionary of szotar (CC BY-SA 4.0), " +
        std::string(import::kExportedStarDictMark) +
        ". Each line of an article is an entry: the German part, a TAB, the Hungarian part."};
const DatabaseInfo kHungarianGerman{
    "szotar-hun-deu", "szotar magyar-német",
    "Hungarian-German dictionary of szotar (CC BY-SA 4.0), made by szotar-export from its "
    "German-Hungarian entries. Each line of an article is a German entry that gives the "
    "headword, with its labels and the whole meaning after a TAB."};

void Write(Format format, const std::vector<ExportEntry>& entries,
           const std::filesystem::path& source, OutputFolder& folder) {
  const std::vector<ExportArticle> german = GermanArticles(entries);
  const std::vector<ExportArticle> hungarian = HungarianArticles(entries);
  const std::string url = "file://" + std::filesystem::absolute(source).string();
  switch (format) {
    case Format::kStarDict:
      WriteStarDict(folder, kGermanHungarian, german);
      WriteStarDict(folder, kHungarianGerman, hungarian);
      break;
    case Format::kDictd:
      WriteDictd(folder, kGermanHungarian, url, {{std::string(import::kExportedDictdHeader), "1"}},
                 german);
      WriteDictd(folder, kHungarianGerman, url, {}, hungarian);
      break;
    case Format::kTsv:
      folder.Write(kGermanHungarian.name + ".tsv", GermanTsv(entries));
      folder.Write(kHungarianGerman.name + ".tsv", HungarianTsv(hungarian));
      break;
    case Format::kJson:
      folder.Write(kGermanHungarian.name + ".jsonl", GermanJson(entries));
      folder.Write(kHungarianGerman.name + ".jsonl", HungarianJson(hungarian));
      break;
  }
}

}  // namespace

int RunExport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              const std::filesystem::path& executable, std::ostream& out, std::ostream& err) {
  const auto arguments = ParseArguments(args, err);
  if (!arguments) return kUsage;
  if (arguments->help || arguments->version) {
    errno = 0;
    out << (arguments->help ? UsageText() : std::string(kProgram) + " " + SZOTAR_VERSION + "\n");
    out.flush();
    if (!out) {
      err << kProgram << ": standard output: " << std::strerror(errno != 0 ? errno : EIO) << "\n";
      return kFailed;
    }
    return kExported;
  }
  const std::filesystem::path source =
      LocateDictionary(arguments->root, environment, executable).data_dir;
  try {
    const std::vector<ExportEntry> entries = ReadDictionaryEntries(source);
    OutputFolder folder(arguments->output);
    Write(*arguments->format, entries, source, folder);
    folder.Commit();
    out << kProgram << ": " << entries.size() << " entries of " << source.string() << " written to "
        << arguments->output.string() << "\n";
    return kExported;
  } catch (const ExportFailure& failure) {
    err << kProgram << ": " << failure.what() << "; nothing written\n";
    return kFailed;
  } catch (const std::bad_alloc&) {
    err << kProgram << ": not enough memory for the export; nothing written\n";
    return kFailed;
  }
}

}  // namespace szotar::exporter
