#include "import/import_command.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include "files/data_location.h"
#include "files/printable.h"
#include "import/cwi_conversion.h"
#include "import/dictionary_build.h"
#include "import/directory_swap.h"
#include "import/entry_intake.h"
#include "import/existing_dictionary.h"
#include "import/import_options.h"
#include "import/import_report.h"
#include "import/source_formats.h"
#include "import/source_reader.h"
#include "options/option_parser.h"

namespace szotar::import {
namespace {

constexpr std::string_view kProgram = "szotar-import";

// A failed write of standard output (a full disk, a closed pipe with
// SIGPIPE ignored), named on standard error.
void ReportOutputFailure(std::ostream& err) {
  err << kProgram << ": standard output: " << std::strerror(errno != 0 ? errno : EIO) << "\n";
}

struct Arguments {
  std::optional<std::filesystem::path> root;
  std::vector<std::string> inputs;
  ImportOptions options;
  bool help = false;
  bool version = false;
};

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::ostream& err) {
  using Value = OptionEntry::Value;
  using Taken = std::optional<std::string>;
  Arguments parsed;
  // The options that shape the import are handed to SetImportOption.
  const auto import_option = [&](const char* name) {
    return [&parsed, name](const char* value) -> Taken {
      const auto problem = SetImportOption(
          name, value ? std::optional<std::string_view>(value) : std::nullopt, parsed.options);
      if (problem && !problem->empty()) return *problem;
      return std::nullopt;
    };
  };
  const OptionEntry options[] = {
      {"help", 'h', Value::kNone,
       [&](const char*) -> Taken {
         parsed.help = true;
         return std::nullopt;
       },
       true},
      {"version", 'V', Value::kNone,
       [&](const char*) -> Taken {
         parsed.version = true;
         return std::nullopt;
       },
       true},
      {"root", 0, Value::kRequired,
       [&](const char* dir) -> Taken {
         if (*dir == '\0') return std::string("the folder given to --root is empty");
         parsed.root = dir;
         return std::nullopt;
       }},
      {"format", 0, Value::kRequired, import_option("--format")},
      {"transliterate", 0, Value::kNone, import_option("--transliterate")},
      {"skip-bad", 0, Value::kNone, import_option("--skip-bad")},
      {"quiet", 'q', Value::kNone, import_option("--quiet")},
      {"add", 0, Value::kNone, import_option("--add")},
  };
  std::string error;
  auto operands = ParseOptions(kProgram, args, options, &error);
  if (!operands) {
    err << error;
    return std::nullopt;
  }
  if (parsed.help || parsed.version) return parsed;
  parsed.inputs = std::move(operands->operands);
  if (parsed.inputs.empty()) {
    err << UsageError(kProgram, "no source file given");
    return std::nullopt;
  }
  return parsed;
}

// Reads every source (and with --add the dictionary in place) into `store`.
// False when a source cannot be read at all.
bool ReadSources(const Arguments& arguments, const std::filesystem::path& target, std::istream& in,
                 EntryIntake& intake, ImportReport& report) {
  if (arguments.options.add) {
    try {
      ReadExistingDictionary(ResolvedDictionaryDirectory(target), intake);
    } catch (const SourceFailure& failure) {
      report.Error("szotar-import", std::string("cannot read the dictionary to add to: ") +
                                        failure.what() + "; nothing written");
      return false;
    }
  }
  for (const std::string& name : arguments.inputs) {
    intake.BeginSource(name == "-" ? "(standard input)" : name);
    try {
      ReadSource(name, arguments.options.format, in, intake);
    } catch (const SourceFailure& failure) {
      const std::string& file = failure.file().empty() ? intake.source() : failure.file();
      report.Error("szotar-import",
                   "cannot read " + file + ": " + failure.what() + "; nothing written");
      return false;
    }
  }
  return true;
}

int Import(const Arguments& arguments, const std::filesystem::path& target, std::istream& in,
           std::ostream& out, std::ostream& err, const std::function<void()>& before_swap) {
  const ImportOptions& options = arguments.options;
  EntryStore store;
  ImportReport report(out, err, options.quiet);
  CwiConverter converter(options.transliterate);
  EntryIntake intake(store, report, converter, options.skip_bad);
  if (!ReadSources(arguments, target, in, intake, report)) {
    report.ShowWarnings();
    return kRefused;
  }
  if (report.errors() > 0) {
    report.ShowWarnings();
    err << "szotar-import: " << report.errors() << (report.errors() == 1 ? " line" : " lines")
        << " refused; nothing written\n";
    return kRefused;
  }
  const std::size_t left_out = report.Count(WarningKind::kLeftOut);
  if (store.size() == 0 && left_out > 0) {
    report.ShowWarnings();
    err << "szotar-import: every line was left out; nothing written\n";
    return kRefused;
  }

  const BuiltDictionary built = BuildDictionary(store);
  if (built.entries == 0) err << "szotar-import: warning: the sources hold no entry\n";
  for (const LayoutWarning& warning : built.warnings)
    report.Warn(
        warning.kind == LayoutWarningKind::kRepeat ? WarningKind::kRepeat : WarningKind::kLongLine,
        store.Where(warning.entry), [&] { return DescribeLayoutWarning(store, warning); });
  if (const auto failure = ReplaceDictionaryFiles(target, built.files, before_swap)) {
    report.ShowWarnings();
    report.Error("szotar-import", "cannot write the dictionary: " + *failure + "; nothing written");
    return kRefused;
  }
  errno = 0;
  report.Finish(built.entries, target.string());
  out.flush();
  // The dictionary is written; the status keeps saying so.
  if (!out) ReportOutputFailure(err);
  return left_out > 0 ? kWrittenWithLinesLeftOut : kImported;
}

}  // namespace

std::string ImportUsageText() {
  return std::string(
             "Usage: szotar-import [--root=DIR] [OPTION]... FILE...\n"
             "\n"
             "Builds the dictionary of szotar from source files and writes its 52 files\n"
             "a01.txt ... z02.txt into DIR/szotar/nemet/: DIR is --root, else\n"
             "$SZOTAR_ROOT, else your own dictionary's, ${XDG_DATA_HOME:-~/.local/share},\n"
             "which szotar then reads; never the installed dictionary, unless --root\n"
             "names its root. FILE \"-\" is standard input (the text formats only);\n"
             "\"--\" ends the options.\n"
             "\n"
             "  --root=DIR        the folder that holds szotar/nemet\n") +
         ImportOptionsHelp() +
         "  -h, --help        show this help and end\n"
         "  -V, --version     show the version and end\n"
         "\n"
         "Formats, chosen by the name of FILE unless --format is given (a trailing .gz\n"
         "is passed over):\n"
         "  text      (any other name) UTF-8 text with one entry on each line: the\n"
         "            German part, then a TAB or two or more blanks, then the Hungarian\n"
         "            part, for example\n"
         "                abgeben s. +mit+D<TAB>vmivel foglalkozik\n"
         "                Dotter (r)(s)       toj\xC3\xA1ss\xC3\xA1rg\xC3\xA1ja\n"
         "            Blank lines and lines starting with '#' are passed over.\n"
         "  tsv       (.tsv, .tab) two columns parted by a TAB\n"
         "  dictd     (.index, .dict, .dict.dz) NAME.index with NAME.dict or NAME.dict.dz\n"
         "  stardict  (.ifo) NAME.ifo with NAME.idx, NAME.dict or NAME.dict.dz, NAME.syn\n"
         "  tei       (.tei, .xml) TEI XML as FreeDict writes it\n"
         "  szotar    (a folder) szotar's own dictionary, its 52 CWI-2 files, in the\n"
         "            folder or in FOLDER/szotar/nemet\n"
         "A dictd or StarDict szotar-deu-hun written by szotar-export gives back each\n"
         "entry as it was.\n"
         "From dictd, StarDict and TEI the headword becomes the German part, with\n"
         "(r), (e), (s) for a masculine, feminine, neuter noun and (Pl.) for a plural;\n"
         "pronunciations, notes and examples are dropped; the senses are joined with\n"
         "\" & \" as long as the line fits 77 columns, the rest go on further lines.\n"
         "A dictd or StarDict sense is parted at \", \" and \"; \", but a sentence (a sense\n"
         "or headword that starts with a capital and ends in . ! ? or \" ...\", not in a\n"
         "placeholder such as sth.) only where a comma follows a sentence's end or a\n"
         "mark such as [Br.]: \"Hold the line, please!\" stays whole.\n"
         "Every character must be one of the CWI-2 character set (the Hungarian and\n"
         "German letters, ASCII, and the box and line glyphs), or with --transliterate\n"
         "have a near form in it.\n"
         "\n"
         "The entries are sorted as a German dictionary sorts them (a, \xC3\xA4 and \xC3\xA1 "
         "together,\n"
         "\xC3\x9F as ss, capitals after small letters where that is the only difference),\n"
         "each goes to the files of the first letter of its German part (blanks and\n"
         "markers such as \"//\" passed over; a German part starting with a digit or\n"
         "without a letter goes to the a files), the first half of a letter to 01 and\n"
         "the rest to 02. The Hungarian parts start in one column: two blanks after the\n"
         "widest German part among the lines that fit 77 columns, the width of a result\n"
         "row, but at most 40; a longer German part gets just two blanks, and a line\n"
         "that would run past 77 columns starts its Hungarian part as far left as it\n"
         "fits. A line that is still longer than 77 is written with a warning; an entry\n"
         "repeated exactly is written once.\n"
         "\n"
         "A line that cannot be written (no Hungarian part, a character outside CWI-2,\n"
         "text that is not UTF-8, more than 255 characters, of which the search reads\n"
         "no further) is named as FILE:LINE:COLUMN or FILE:LINE, and then nothing is\n"
         "written, unless --skip-bad leaves it out. The first 20 warnings are shown\n"
         "with their FILE:LINE, the lines left out first and in the sources' order,\n"
         "then the number of each kind, and a last line with the entries written,\n"
         "left out and warned about; a line is counted once however many faults it\n"
         "has. A source must be a regular file.\n"
         "\n"
         "The new files are written into a folder beside DIR/szotar/nemet, then each\n"
         "takes its old file's place; the other files there (szin.txt, the colour\n"
         "settings) are not touched. When DIR/szotar/nemet is a symbolic link, the\n"
         "files go where it points. Folders left by an import that was killed are\n"
         "removed by the next one.\n"
         "\n"
         "Exit status: 0 written, 1 refused or failed (nothing written), 2 wrong\n"
         "command line, 3 written with lines left out (--skip-bad).\n";
}

int RunImport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              std::istream& in, std::ostream& out, std::ostream& err,
              const std::function<void()>& before_swap) {
  const auto arguments = ParseArguments(args, err);
  if (!arguments) return kUsage;
  if (arguments->help || arguments->version) {
    errno = 0;
    out << (arguments->help ? ImportUsageText()
                            : std::string(kProgram) + " " + SZOTAR_VERSION + "\n");
    out.flush();
    if (!out) {
      ReportOutputFailure(err);
      return kRefused;
    }
    return kImported;
  }
  const auto root = ImportRoot(arguments->root, environment);
  if (!root) {
    err << UsageError(kProgram, "no home folder is known; name the dictionary's root with --root");
    return kUsage;
  }
  const auto target = DataDirectory(*root);
  try {
    return Import(*arguments, target, in, out, err, before_swap);
  } catch (const std::bad_alloc&) {
    err << "szotar-import: not enough memory for the import; nothing written\n";
    return kRefused;
  }
}

}  // namespace szotar::import
