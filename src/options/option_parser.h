// GNU-style command lines for both programs, with getopt_long: --name=VALUE
// and --name VALUE, -x VALUE, grouped short options, unambiguous abbreviations
// of long names, "--" ending the options, operands anywhere. A wrong option
// gives one line naming it and "Try 'PROGRAM --help'.".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace szotar {

struct OptionEntry {
  enum class Value { kNone, kRequired, kOptional };

  const char* long_name;  // without the leading "--"
  char short_name;        // 0 when there is none
  Value value;
  // Takes the option; `value` is null for kNone and for an omitted
  // kOptional value. Returns an error message for a wrong value (it is
  // given the program's name and the "Try" line), else nothing.
  std::function<std::optional<std::string>(const char* value)> take;
  // --help and --version: once taken, the rest of the line is not read.
  bool ends_command_line = false;
};

struct ParsedOptions {
  std::vector<std::string> operands;  // in order, the options taken out
};

// Parses `args` (without the program's name) against `options`. On a wrong
// command line returns nullopt with the message in *error: "PROGRAM: ...",
// a line end, "Try 'PROGRAM --help'.", a line end. Every piece of the
// command line it repeats goes through Printable.
std::optional<ParsedOptions> ParseOptions(std::string_view program,
                                          const std::vector<std::string>& args,
                                          std::span<const OptionEntry> options, std::string* error);

// "PROGRAM: MESSAGE\nTry 'PROGRAM --help'.\n", for the usage errors found
// after the options were read.
std::string UsageError(std::string_view program, std::string_view message);

// The quoted form of a piece of the command line in a message: 'TEXT',
// with control characters and bytes that are not UTF-8 escaped.
std::string Quoted(std::string_view argument);

// The options every program shares: --help (-h) and --version (-V) set their
// flag and end the command line; --root DIR names the folder the dictionary
// lives under, never empty. The entries keep references to the targets.
OptionEntry HelpOption(bool& help);
OptionEntry VersionOption(bool& version);
OptionEntry RootOption(std::optional<std::filesystem::path>& root);

}  // namespace szotar
