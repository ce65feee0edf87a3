#include "import/import_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "files/data_location.h"
#include "import/dictionary_build.h"
#include "import/directory_swap.h"
#include "import/source_line.h"
#include "options/option_parser.h"

namespace szotar::import {
namespace {

constexpr std::string_view kProgram = "szotar-import";

struct Arguments {
  std::optional<std::filesystem::path> root;
  std::vector<std::string> inputs;
  bool help = false;
  bool version = false;
};

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::ostream& err) {
  using Value = OptionSpec::Value;
  using Taken = std::optional<std::string>;
  Arguments parsed;
  const OptionSpec options[] = {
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

std::optional<std::string> ReadWhole(const std::string& name, std::istream& in, std::ostream& err) {
  if (name == "-") return std::string(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    err << "szotar-import: " << name << " is a directory; nothing written\n";
    return std::nullopt;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    err << "szotar-import: cannot read " << name << ": " << std::strerror(errno)
        << "; nothing written\n";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    err << "szotar-import: cannot read " << name << "; nothing written\n";
    return std::nullopt;
  }
  return text.str();
}

// Parses every line of one source; refusals go to `err` and are counted.
void ParseSource(const std::string& name, std::string_view text, std::vector<PlacedEntry>& entries,
                 int& refused, std::ostream& err) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    ParsedLine parsed = ParseSourceLine(line);
    if (auto* fault = std::get_if<LineFault>(&parsed)) {
      err << name << ":" << number << ":" << fault->column << ": " << fault->message << "\n";
      ++refused;
    } else if (auto* entry = std::get_if<SourceEntry>(&parsed)) {
      entries.push_back({std::move(*entry), {name, number}});
    }
  }
}

}  // namespace

std::string ImportUsageText() {
  return "Usage: szotar-import [--root=DIR] FILE...\n"
         "\n"
         "Builds the dictionary of szotar from source files and writes its 52 files\n"
         "a01.txt ... z02.txt into DIR/szotar/nemet/: DIR is --root, else\n"
         "$SZOTAR_ROOT, else your own dictionary's, ${XDG_DATA_HOME:-~/.local/share},\n"
         "which szotar then reads; never the installed dictionary, unless --root\n"
         "names its root. FILE \"-\" is standard input; \"--\" ends the options.\n"
         "\n"
         "  --root=DIR      the dictionary is DIR/szotar/nemet/\n"
         "  -h, --help      show this help and end\n"
         "  -V, --version   show the version and end\n"
         "\n"
         "Source files are UTF-8 text with one entry on each line: the German part,\n"
         "then a TAB or two or more blanks, then the Hungarian part, for example\n"
         "\n"
         "    abgeben s. +mit+D<TAB>vmivel foglalkozik\n"
         "    Dotter (r)(s)       tojássárgája\n"
         "\n"
         "Blank lines and lines starting with '#' are passed over. Every character\n"
         "must be one of the CWI-2 character set (the Hungarian and German letters,\n"
         "ASCII, and the box and line glyphs); a TAB may only stand in the gap.\n"
         "\n"
         "The entries are sorted as a German dictionary sorts them (a, \xC3\xA4 and \xC3\xA1 "
         "together,\n"
         "\xC3\x9F as ss, capitals after small letters where that is the only difference),\n"
         "each goes to the files of the first letter of its German part (blanks and\n"
         "markers such as \"//\" passed over; a German part starting with a digit or\n"
         "without a letter goes to the a files), the first half of a letter to 01 and\n"
         "the rest to 02. In every file the Hungarian parts start in one column, two\n"
         "blanks after the longest German part of all. A line longer than 77 characters, the\n"
         "width of a result row, is written with a warning; an entry repeated exactly\n"
         "is written once.\n"
         "\n"
         "A line that cannot be read (no Hungarian part, a character outside CWI-2,\n"
         "text that is not UTF-8) is reported as FILE:LINE:COLUMN, and then nothing\n"
         "is written. The new files are written into a directory beside\n"
         "DIR/szotar/nemet, which then replaces the old one as a whole; other files\n"
         "in the old directory (szin.txt, the colour settings) are kept.\n"
         "\n"
         "Exit status: 0 written, 1 refused or failed (nothing written), 2 wrong\n"
         "command line.\n";
}

int RunImport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              std::istream& in, std::ostream& out, std::ostream& err) {
  const auto arguments = ParseArguments(args, err);
  if (!arguments) return kUsage;
  if (arguments->help || arguments->version) {
    out << (arguments->help ? ImportUsageText()
                            : std::string(kProgram) + " " + SZOTAR_VERSION + "\n");
    return kImported;
  }
  const auto root = ImportRoot(arguments->root, environment);
  if (!root) {
    err << UsageError(kProgram, "no home folder is known; name the dictionary's root with --root");
    return kUsage;
  }
  const auto target = DataDirectory(*root);

  std::vector<PlacedEntry> entries;
  int refused = 0;
  for (const std::string& name : arguments->inputs) {
    const auto text = ReadWhole(name, in, err);
    if (!text) return kRefused;
    ParseSource(name == "-" ? "(standard input)" : name, *text, entries, refused, err);
  }
  if (refused > 0) {
    err << "szotar-import: " << refused << (refused == 1 ? " line" : " lines")
        << " refused; nothing written\n";
    return kRefused;
  }

  const BuiltDictionary built = BuildDictionary(std::move(entries));
  if (built.entries == 0) err << "szotar-import: warning: the sources hold no entry\n";
  for (const ImportWarning& warning : built.warnings)
    err << warning.place.file << ":" << warning.place.line << ": warning: " << warning.message
        << "\n";
  if (const auto failure = ReplaceDictionaryDirectory(target, built.files)) {
    err << "szotar-import: cannot write the dictionary: " << *failure << "; nothing written\n";
    return kRefused;
  }
  out << "szotar-import: " << built.entries << " entries written to " << target.string() << "\n";
  return kImported;
}

}  // namespace szotar::import
