// The command line of szotar: the interactive dictionary, or a look-up from
// the command line; GNU style (see options/option_parser.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/lookup_options.h"
#include "options/options_file.h"

namespace szotar {

// When --lookup marks the match with colour.
enum class ColourChoice { kAuto, kAlways, kNever };

struct CommandLine {
  enum class Mode { kInteractive, kLookup, kCount, kHelp, kVersion } mode = Mode::kInteractive;
  std::optional<std::filesystem::path> root;  // --root DIR
  std::vector<std::string> dictionaries;      // --dictionary DIR, each time given
  std::string text;                           // UTF-8 text of --lookup / --count
  ColourChoice colour = ColourChoice::kAuto;  // --color
  bool animation = true;                      // --no-animation: false
  bool read_config = true;                    // --no-config: false
  LookupOptions lookup;                       // -i -a -w -r -m -j --format
};

// nullopt after writing a usage message ("szotar: ...", "Try 'szotar
// --help'.") to *error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string* error);

// The same after the lines of the options file at `config` (none when
// nullopt): the command line has the last word. An option the file gives
// that the mode does not use is passed over; a wrong line is reported as
// "szotar: FILE:LINE: ...". --no-config, --help and --version skip the file.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            const std::optional<std::filesystem::path>& config,
                                            std::string* error);

// Whether --lookup colours its output: auto means only on a terminal, with
// NO_COLOR unset or empty and TERM not "dumb".
bool UseColour(ColourChoice choice, bool stdout_is_terminal, const char* no_color,
               const char* term);

std::string UsageText();
std::string VersionText();

}  // namespace szotar
