#include "cli/command_line.h"

#include <array>
#include <cstring>
#include <string_view>

#include "charset/printable.h"
#include "cli/lookup_options.h"
#include "options/option_parser.h"
#include "options/options_file.h"

namespace szotar {

namespace {

using Value = OptionEntry::Value;
using Taken = std::optional<std::string>;

constexpr std::string_view kProgram = "szotar";

std::optional<ColourChoice> ColourChoiceNamed(const char* name) {
  if (name == nullptr) return ColourChoice::kAuto;  // a bare --color
  const std::string_view word = name;
  if (word == "auto") return ColourChoice::kAuto;
  if (word == "always") return ColourChoice::kAlways;
  if (word == "never") return ColourChoice::kNever;
  return std::nullopt;
}

// The options, one entry each: what a new option needs is one more entry.
std::vector<OptionEntry> Options(CommandLine& line) {
  std::vector<OptionEntry> options = LookupOptionEntries(line.lookup);
  const auto mode = [&line](CommandLine::Mode wanted, const char* name) {
    return [&line, wanted, name](const char* text) -> Taken {
      if (line.mode != CommandLine::Mode::kInteractive && line.mode != wanted)
        return std::string("--") + name + " cannot be combined with another mode";
      line.mode = wanted;
      line.text = text;
      return std::nullopt;
    };
  };
  const OptionEntry own[] = {
      {"help", 'h', Value::kNone,
       [&line](const char*) -> Taken {
         line.mode = CommandLine::Mode::kHelp;
         return std::nullopt;
       },
       true},
      {"version", 'V', Value::kNone,
       [&line](const char*) -> Taken {
         line.mode = CommandLine::Mode::kVersion;
         return std::nullopt;
       },
       true},
      RootOption(line.root),
      {"dictionary", 0, Value::kRequired,
       [&line](const char* dir) -> Taken {
         if (*dir == '\0') return std::string("the folder given to --dictionary is empty");
         line.dictionaries.emplace_back(dir);
         return std::nullopt;
       }},
      {"lookup", 'l', Value::kRequired, mode(CommandLine::Mode::kLookup, "lookup")},
      {"count", 'c', Value::kRequired, mode(CommandLine::Mode::kCount, "count")},
      {"color", 0, Value::kOptional,
       [&line](const char* name) -> Taken {
         const auto choice = ColourChoiceNamed(name);
         if (!choice)
           return "invalid argument " + Quoted(name) + " for '--color' (auto, always or never)";
         line.colour = *choice;
         return std::nullopt;
       }},
      {"no-animation", 0, Value::kNone,
       [&line](const char*) -> Taken {
         line.animation = false;
         return std::nullopt;
       }},
      {"no-config", 0, Value::kNone,
       [&line](const char*) -> Taken {
         line.read_config = false;
         return std::nullopt;
       }},
  };
  options.insert(options.end(), std::begin(own), std::end(own));
  return options;
}

// Takes the options file's lines into `line`; false with *error at a wrong one.
bool TakeOptionsFile(const std::filesystem::path& path, CommandLine& line, std::string* error) {
  std::string problem;
  const auto lines = ReadOptionsFile(path, &problem);
  if (!lines) {
    *error = UsageError(kProgram, problem);
    return false;
  }
  const std::vector<OptionEntry> options = Options(line);
  for (const OptionsFileLine& option : *lines) {
    const std::string where = Printable(path.string()) + ":" + std::to_string(option.number) + ": ";
    std::string refused;
    const auto parsed = ParseOptions(kProgram, option.args, options, &refused);
    if (!parsed) {
      // "szotar: MESSAGE\n..." with the file's place before the message.
      refused.insert(kProgram.size() + 2, where);
      *error = refused;
      return false;
    }
    if (!parsed->operands.empty() || line.mode != CommandLine::Mode::kInteractive ||
        !line.read_config) {
      // The line as a whole: in "--rank Haus" the option is fine, the word is not.
      std::string text = option.args.front();
      for (std::size_t i = 1; i < option.args.size(); ++i) text += ' ' + option.args[i];
      *error =
          UsageError(kProgram, where + Quoted(text) + " is not an option for the options file");
      return false;
    }
  }
  // The file holds defaults: those the mode does not use are no mistake.
  line.lookup.given = false;
  return true;
}

std::optional<CommandLine> ParseInto(CommandLine& line, const std::vector<std::string>& args,
                                     std::string* error) {
  const std::vector<OptionEntry> options = Options(line);
  const auto parsed = ParseOptions(kProgram, args, options, error);
  if (!parsed) return std::nullopt;
  if (!parsed->operands.empty()) {
    // Words on their own are a look-up of them all as one text: a learner
    // who types "szotar guten Morgen" means the phrase.
    if (line.mode != CommandLine::Mode::kInteractive) {
      *error = UsageError(kProgram, "unexpected argument " + Quoted(parsed->operands.front()));
      return std::nullopt;
    }
    line.mode = CommandLine::Mode::kLookup;
    line.text = parsed->operands.front();
    for (std::size_t i = 1; i < parsed->operands.size(); ++i)
      line.text += ' ' + parsed->operands[i];
  }
  if (line.lookup.given && line.mode == CommandLine::Mode::kInteractive) {
    *error = UsageError(kProgram,
                        "--max, --threads and --format go with words to look up, --lookup or "
                        "--count");
    return std::nullopt;
  }
  return line;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string* error) {
  CommandLine line;
  return ParseInto(line, args, error);
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            const std::optional<std::filesystem::path>& config,
                                            std::string* error) {
  // The command line alone first: whether it wants the file at all, and
  // its own mistakes reported as its own.
  const auto alone = ParseCommandLine(args, error);
  if (!alone || !config || !alone->read_config || alone->mode == CommandLine::Mode::kHelp ||
      alone->mode == CommandLine::Mode::kVersion)
    return alone;
  CommandLine line;
  if (!TakeOptionsFile(*config, line, error)) return std::nullopt;
  return ParseInto(line, args, error);
}

bool UseColour(ColourChoice choice, bool stdout_is_terminal, const char* no_color,
               const char* term) {
  switch (choice) {
    case ColourChoice::kAlways:
      return true;
    case ColourChoice::kNever:
      return false;
    case ColourChoice::kAuto:
      break;
  }
  const bool no_color_set = no_color != nullptr && *no_color != '\0';
  const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  return stdout_is_terminal && !no_color_set && !dumb;
}

std::string UsageText() {
  return "Usage: szotar [OPTION]...\n"
         "       szotar [OPTION]... WORD...\n"
         "       szotar [OPTION]... --lookup TEXT\n"
         "       szotar [OPTION]... --count TEXT\n"
         "\n"
         "A German-Hungarian and Hungarian-German dictionary for the text console.\n"
         "Type a word, part of a word, an expression or a valency pattern; every\n"
         "dictionary line that contains it is listed. Type HELP for the help pages,\n"
         "an empty line for the colour settings. To leave, search for something,\n"
         "then answer N and I. The screens need 80x25: a smaller terminal is asked\n"
         "to grow, else a notice shows, which q or Esc leaves.\n"
         "\n"
         "  WORD...           the same as --lookup with the words joined by blanks\n"
         "  -l, --lookup=TEXT print every dictionary line containing TEXT (UTF-8)\n"
         "  -c, --count=TEXT  print the number of such lines\n"
         "  --color[=WHEN]    mark the match in --lookup's lines: auto (the default;\n"
         "                    only on a terminal, without NO_COLOR, TERM not dumb),\n"
         "                    always or never; a bare --color is auto\n"
         "  --root=DIR        the dictionary is DIR/szotar/nemet/ with its szin.txt\n"
         "                    (also $SZOTAR_ROOT), with only --dictionary's beside it\n"
         "  --dictionary=DIR  search DIR/szotar/nemet/ (or DIR) too, after the others;\n"
         "                    its hits are marked with DIR (may be given again)\n"
         "  --no-animation    the screens without their pauses: the title at once,\n"
         "                    curtains, scrolling, the list and the farewell at once\n"
         "  --no-config       do not read the options file\n"
         "  -h, --help        show this help and end\n"
         "  -V, --version     show the version and end\n"
         "\n" +
         std::string(LookupOptionsUsage()) +
         "\n"
         "Without --root and $SZOTAR_ROOT your own dictionary,\n"
         "${XDG_DATA_HOME:-~/.local/share}/szotar/nemet/ (szotar-import writes it),\n"
         "and the installed one, <prefix>/share/szotar/nemet/, are both searched, your\n"
         "own first; the colour settings are kept beside your own, or without it in\n"
         "${XDG_CONFIG_HOME:-~/.config}/szotar/.\n"
         "Options you want every time go in ${XDG_CONFIG_HOME:-~/.config}/szotar/options,\n"
         "one a line (# starts a comment), read before the command line.\n"
         "\n"
         "Exit status: 0 after the farewell (or when --lookup/--count found something),\n"
         "1 when nothing was found, no terminal is available or q/Esc left the notice\n"
         "of a terminal smaller than 80x25, 2 for a wrong command line or options file\n"
         "or a TEXT that cannot be searched, the DOS error number after a file failure\n"
         "(101 also when standard output cannot be written), 255 after Ctrl-C at\n"
         "start-up. See szotar(1).\n";
}

std::string VersionText() { return std::string("szotar ") + SZOTAR_VERSION + "\n"; }

}  // namespace szotar
