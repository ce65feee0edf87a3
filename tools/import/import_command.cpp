#include "import/import_command.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include "charset/printable.h"
#include "files/data_location.h"
#include "files/dictionary_lock.h"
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
  bool undo = false;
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
      HelpOption(parsed.help),
      VersionOption(parsed.version),
      RootOption(parsed.root),
      {"format", 0, Value::kRequired, import_option("--format")},
      {"transliterate", 0, Value::kNone, import_option("--transliterate")},
      {"skip-bad", 0, Value::kNone, import_option("--skip-bad")},
      {"quiet", 'q', Value::kNone, import_option("--quiet")},
      {"add", 0, Value::kNone, import_option("--add")},
      {"allow-empty", 0, Value::kNone, import_option("--allow-empty")},
      {"no-wait", 0, Value::kNone, import_option("--no-wait")},
      {"undo", 0, Value::kNone,
       [&](const char*) -> Taken {
         parsed.undo = true;
         return std::nullopt;
       }},
  };
  std::string error;
  auto operands = ParseOptions(kProgram, args, options, &error);
  if (!operands) {
    err << error;
    return std::nullopt;
  }
  if (parsed.help || parsed.version) return parsed;
  parsed.inputs = std::move(operands->operands);
  if (parsed.undo && !parsed.inputs.empty()) {
    err << UsageError(kProgram, "--undo takes no source file");
    return std::nullopt;
  }
  if (parsed.inputs.empty() && !parsed.undo) {
    err << UsageError(kProgram, "no source file given");
    return std::nullopt;
  }
  return parsed;
}

// The lock of `target` with its import part taken: at once, or after a
// wait announced in one line, or (with `no_wait`) not at all when another
// import holds it.
std::optional<DictionaryLock> LockForImport(const std::filesystem::path& target, bool no_wait,
                                            std::ostream& err) {
  const std::string shown = Printable(target.string());
  auto lock = DictionaryLock::Open(target, true);
  if (!lock) {
    err << kProgram << ": cannot lock " << Printable(DictionaryLockPath(target).string()) << ": "
        << std::strerror(errno) << "; nothing written\n";
    return std::nullopt;
  }
  if (lock->Lock(DictionaryLock::Part::kImport, false)) return lock;
  if (errno != EAGAIN && errno != EACCES) {
    err << kProgram << ": cannot lock " << Printable(DictionaryLockPath(target).string()) << ": "
        << std::strerror(errno) << "; nothing written\n";
    return std::nullopt;
  }
  if (no_wait) {
    err << kProgram << ": another import into " << shown << " is running; nothing written\n";
    return std::nullopt;
  }
  err << kProgram << ": waiting for another import into " << shown << " to end\n" << std::flush;
  if (!lock->Lock(DictionaryLock::Part::kImport, true)) {
    err << kProgram << ": cannot lock " << Printable(DictionaryLockPath(target).string()) << ": "
        << std::strerror(errno) << "; nothing written\n";
    return std::nullopt;
  }
  return lock;
}

// The folder that holds the dictionary's folder, where its lock lives.
std::filesystem::path DictionaryParent(const std::filesystem::path& target) {
  const auto dir = ResolvedDictionaryDirectory(target);
  return dir.has_filename() ? dir.parent_path() : dir.parent_path().parent_path();
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Reads every source (and with --add the dictionary in place) into `store`.
// False when a source cannot be read at all.
bool ReadSources(const Arguments& arguments, const std::filesystem::path& target, std::istream& in,
                 EntryIntake& intake, ImportReport& report) {
  if (arguments.options.add) {
    try {
      ReadExistingDictionary(ResolvedDictionaryDirectory(target), intake);
    } catch (const SourceFailure& failure) {
      const std::string where = failure.file().empty() ? "" : failure.file() + ": ";
      report.Error("szotar-import", "cannot read the dictionary to add to: " + where +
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
           std::ostream& out, std::ostream& err, const SwapHook& at_step) {
  const ImportOptions& options = arguments.options;
  // Held from the start when there is a dictionary to guard; else taken
  // once the folder for it is made, before anything is written.
  std::optional<DictionaryLock> lock;
  if (Exists(DictionaryParent(target))) {
    lock = LockForImport(target, options.no_wait, err);
    if (!lock) return kRefused;
  }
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

  if (store.size() == 0 && !options.allow_empty) {
    report.ShowWarnings();
    err << "szotar-import: the sources hold no entry; nothing written (--allow-empty writes an "
           "empty dictionary)\n";
    return kRefused;
  }

  const BuiltDictionary built = BuildDictionary(store);
  if (built.entries == 0) err << "szotar-import: warning: the sources hold no entry\n";
  for (const LayoutWarning& warning : built.warnings)
    report.Warn(
        warning.kind == LayoutWarningKind::kRepeat ? WarningKind::kRepeat : WarningKind::kLongLine,
        store.Where(warning.entry), [&] { return DescribeLayoutWarning(store, warning); });
  if (!lock) {
    std::error_code ec;
    std::filesystem::create_directories(DictionaryParent(target), ec);
    lock = LockForImport(target, options.no_wait, err);
    if (!lock) return kRefused;
  }
  for (const std::string& note : RemoveStaleStaging(target))
    err << kProgram << ": " << Printable(note) << "\n";
  if (const auto failure = ReplaceDictionaryFiles(target, built.files, *lock, at_step)) {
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

// Puts the dictionary replaced by the last import back, keeping the one it
// replaces as the earlier one: a second --undo goes forward again.
int Undo(const std::filesystem::path& target, bool no_wait, std::ostream& out, std::ostream& err) {
  if (!Exists(DictionaryParent(target))) {
    err << kProgram << ": there is no earlier dictionary in " << Printable(target.string())
        << " to go back to\n";
    return kRefused;
  }
  auto lock = LockForImport(target, no_wait, err);
  if (!lock) return kRefused;
  if (const auto failure = RestorePreviousDictionary(target, *lock)) {
    err << kProgram << ": cannot go back: " << Printable(*failure) << "\n";
    return kRefused;
  }
  out << kProgram << ": " << Printable(target.string())
      << " holds the earlier dictionary again; the one it replaced is kept as the earlier one\n";
  return kImported;
}

}  // namespace

std::string ImportUsageText() {
  return std::string(
             "Usage: szotar-import [--root=DIR] [OPTION]... FILE...\n"
             "  or:  szotar-import [--root=DIR] --undo\n"
             "\n"
             "Builds szotar's dictionary, the 52 files DIR/szotar/nemet/a01.txt ... z02.txt,\n"
             "from source files (FILE \"-\" is standard input). DIR is --root, else\n"
             "$SZOTAR_ROOT, else your own dictionary's, ${XDG_DATA_HOME:-~/.local/share}.\n"
             "\n"
             "  --root=DIR        the folder that holds szotar/nemet\n"
             "  --undo            put back the dictionary the last import replaced\n") +
         ImportOptionsHelp() +
         "  -h, --help        show this help and end\n"
         "  -V, --version     show the version and end\n"
         "\n"
         "Formats, by the name of FILE unless --format is given:\n"
         "  text      UTF-8, one entry a line: German part, a TAB or two or more blanks,\n"
         "            Hungarian part; blank lines and lines starting with '#' passed over\n"
         "  tsv       (.tsv, .tab) two columns parted by a TAB\n"
         "  dictd     (.index, .dict, .dict.dz) NAME.index with NAME.dict or NAME.dict.dz\n"
         "  stardict  (.ifo) NAME.ifo with NAME.idx, NAME.dict or NAME.dict.dz, NAME.syn\n"
         "  tei       (.tei, .xml) TEI XML as FreeDict writes it\n"
         "  szotar    (a folder) szotar's own dictionary, its 52 CWI-2 files, in the\n"
         "            folder or in FOLDER/szotar/nemet\n"
         "A dictd or StarDict szotar-deu-hun written by szotar-export gives back each\n"
         "entry as it was.\n"
         "\n"
         "Exit status: 0 written, 1 refused or failed (nothing written), 2 wrong\n"
         "command line, 3 written with lines left out (--skip-bad).\n"
         "See szotar-import(1) for the rules of the conversion, the order and the files.\n";
}

int RunImport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              std::istream& in, std::ostream& out, std::ostream& err, const SwapHook& at_step) {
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
  if (arguments->undo) return Undo(target, arguments->options.no_wait, out, err);
  try {
    return Import(*arguments, target, in, out, err, at_step);
  } catch (const std::bad_alloc&) {
    err << "szotar-import: not enough memory for the import; nothing written\n";
    return kRefused;
  }
}

}  // namespace szotar::import
