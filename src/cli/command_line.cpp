#include "cli/command_line.h"

#include <string_view>

namespace szotar {

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string* error) {
  CommandLine result;
  const auto set_mode = [&](CommandLine::Mode mode, std::string_view option) {
    if (result.mode != CommandLine::Mode::kInteractive && result.mode != mode) {
      *error = "szotar: " + std::string(option) + " cannot be combined with another mode";
      return false;
    }
    result.mode = mode;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string_view option) -> const char* {
      if (i + 1 >= argc) {
        *error = "szotar: " + std::string(option) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      result.mode = CommandLine::Mode::kHelp;
      return result;
    }
    if (arg == "--version" || arg == "-V") {
      result.mode = CommandLine::Mode::kVersion;
      return result;
    }
    if (arg == "--root") {
      const char* dir = value(arg);
      if (dir == nullptr) return std::nullopt;
      result.root = dir;
    } else if (arg.starts_with("--root=")) {
      result.root = std::string(arg.substr(7));
    } else if (arg == "--lookup" || arg == "--count") {
      const char* text = value(arg);
      if (text == nullptr) return std::nullopt;
      if (!set_mode(arg == "--lookup" ? CommandLine::Mode::kLookup : CommandLine::Mode::kCount,
                    arg))
        return std::nullopt;
      result.text = text;
    } else if (TakeLookupOption(argc, argv, i, result.lookup, error)) {
      if (!error->empty()) return std::nullopt;
    } else {
      *error = "szotar: unknown argument '" + std::string(arg) + "'\n" + UsageText();
      return std::nullopt;
    }
  }
  if (result.lookup.given && (result.mode == CommandLine::Mode::kInteractive)) {
    *error = "szotar: the look-up options go with --lookup or --count";
    return std::nullopt;
  }
  return result;
}

std::string UsageText() {
  return "Usage: szotar [--root DIR]\n"
         "       szotar [--root DIR] [OPTION...] --lookup TEXT\n"
         "       szotar [--root DIR] [OPTION...] --count TEXT\n"
         "\n"
         "A German-Hungarian and Hungarian-German dictionary for the text console.\n"
         "Type a word, part of a word, an expression or a valency pattern; every\n"
         "dictionary line that contains it is listed. Type HELP for the help pages,\n"
         "an empty line for the colour settings.\n"
         "\n"
         "  --root DIR      the dictionary is DIR/szotar/nemet/ (also $SZOTAR_ROOT);\n"
         "                  default: the share folder beside the program's folder\n"
         "  --lookup TEXT   print every dictionary line containing TEXT (UTF-8)\n"
         "  --count TEXT    print the number of such lines\n"
         "  --help          show this help\n"
         "  --version       show the version\n"
         "\n" +
         std::string(LookupOptionsUsage()) +
         "\n"
         "Exit status: 0 after the farewell (or when --lookup/--count found something),\n"
         "1 when nothing was found or no terminal is available, 2 for a wrong command\n"
         "line or a TEXT that cannot be searched, the DOS error number after a file\n"
         "failure, 255 after Ctrl-C at start-up.\n";
}

}  // namespace szotar
