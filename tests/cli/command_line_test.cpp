#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace szotar {
namespace {

using Mode = CommandLine::Mode;
using Args = std::vector<std::string>;

// Command lines that are taken, and what they give.
struct Accepted {
  Args args;
  Mode mode;
  std::string text;
  std::optional<std::string> root;
  ColourChoice colour = ColourChoice::kAuto;
  bool animation = true;
};

const Accepted kAccepted[] = {
    {{}, Mode::kInteractive, "", std::nullopt},
    {{"--lookup", "Haus"}, Mode::kLookup, "Haus", std::nullopt},
    {{"--lookup=Haus"}, Mode::kLookup, "Haus", std::nullopt},
    {{"--lookup", "-x"}, Mode::kLookup, "-x", std::nullopt},  // a value may start with '-'
    {{"--lookup=--root"}, Mode::kLookup, "--root", std::nullopt},
    {{"--count", " "}, Mode::kCount, " ", std::nullopt},
    {{"--count= "}, Mode::kCount, " ", std::nullopt},
    {{"--lookup", "a", "--lookup", "b"}, Mode::kLookup, "b", std::nullopt},
    {{"--root", "/r"}, Mode::kInteractive, "", "/r"},
    {{"--root=/r"}, Mode::kInteractive, "", "/r"},
    {{"--root=/a", "--root", "/b"}, Mode::kInteractive, "", "/b"},
    {{"--lookup", "x", "--root", "/r"}, Mode::kLookup, "x", "/r"},
    {{"--roo=/r"}, Mode::kInteractive, "", "/r"},  // an unambiguous abbreviation
    {{"--color", "--lookup=x"}, Mode::kLookup, "x", std::nullopt, ColourChoice::kAuto},
    {{"--color=always", "--lookup=x"}, Mode::kLookup, "x", std::nullopt, ColourChoice::kAlways},
    {{"--color=never", "--lookup=x"}, Mode::kLookup, "x", std::nullopt, ColourChoice::kNever},
    {{"--color=auto", "--lookup=x"}, Mode::kLookup, "x", std::nullopt, ColourChoice::kAuto},
    {{"--no-animation"}, Mode::kInteractive, "", std::nullopt, ColourChoice::kAuto, false},
    {{"--help"}, Mode::kHelp, "", std::nullopt},
    {{"-h"}, Mode::kHelp, "", std::nullopt},
    {{"--version"}, Mode::kVersion, "", std::nullopt},
    {{"-V"}, Mode::kVersion, "", std::nullopt},
    // --help and --version end the reading: what follows is not looked at.
    {{"--help", "--frobnicate", "stray"}, Mode::kHelp, "", std::nullopt},
    {{"--lookup", "x", "-V", "--root"}, Mode::kVersion, "x", std::nullopt},
    // Words on their own are one look-up, joined by single blanks, each
    // word kept as it was given.
    {{"Haus"}, Mode::kLookup, "Haus", std::nullopt},
    {{"guten", "Morgen"}, Mode::kLookup, "guten Morgen", std::nullopt},
    {{"", "x"}, Mode::kLookup, " x", std::nullopt},
    {{"a  b", "c"}, Mode::kLookup, "a  b c", std::nullopt},
    {{"-ia", "Haus"}, Mode::kLookup, "Haus", std::nullopt},
    {{"Haus", "--root", "/r"}, Mode::kLookup, "Haus", "/r"},
    {{"--", "--help"}, Mode::kLookup, "--help", std::nullopt},
    {{"-l", "Haus"}, Mode::kLookup, "Haus", std::nullopt},
    {{"-lHaus"}, Mode::kLookup, "Haus", std::nullopt},
    {{"-c", " "}, Mode::kCount, " ", std::nullopt},
    {{"-ic", "haus"}, Mode::kCount, "haus", std::nullopt},
};

TEST(CommandLine, TakesTheOptionsInEveryGnuForm) {
  for (const Accepted& c : kAccepted) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    std::string error;
    const auto line = ParseCommandLine(c.args, &error);
    ASSERT_TRUE(line.has_value()) << joined << ": " << error;
    EXPECT_EQ(line->mode, c.mode) << joined;
    EXPECT_EQ(line->text, c.text) << joined;
    EXPECT_EQ(line->root, c.root ? std::optional<std::filesystem::path>(*c.root) : std::nullopt)
        << joined;
    EXPECT_EQ(line->colour, c.colour) << joined;
    EXPECT_EQ(line->animation, c.animation) << joined;
  }
}

// Wrong command lines: one line naming the fault, then the pointer to --help.
struct Refused {
  Args args;
  std::string first_line;
};

const Refused kRefused[] = {
    {{"--frobnicate"}, "szotar: unrecognized option '--frobnicate'"},
    {{"--frobnicate=3"}, "szotar: unrecognized option '--frobnicate'"},
    {{"-x"}, "szotar: invalid option -- 'x'"},
    {{"-xh"}, "szotar: invalid option -- 'x'"},
    {{"--root"}, "szotar: option '--root' requires an argument"},
    {{"--lookup"}, "szotar: option '--lookup' requires an argument"},
    {{"--help=yes"}, "szotar: option '--help' doesn't allow an argument"},
    {{"--no-animation=1"}, "szotar: option '--no-animation' doesn't allow an argument"},
    {{"--co=x"}, "szotar: option '--co' is ambiguous"},
    {{"--root="}, "szotar: the folder given to --root is empty"},
    {{"--root", ""}, "szotar: the folder given to --root is empty"},
    {{"--dictionary="}, "szotar: the folder given to --dictionary is empty"},
    {{"--dictionary"}, "szotar: option '--dictionary' requires an argument"},
    {{"--color=blue"}, "szotar: invalid argument 'blue' for '--color' (auto, always or never)"},
    {{"--color="}, "szotar: invalid argument '' for '--color' (auto, always or never)"},
    // --lookup and --count take one text: a word beside them is a mistake.
    {{"--lookup", "Haus", "Maus"}, "szotar: unexpected argument 'Maus'"},
    {{"-c", "Haus", "--", "-x"}, "szotar: unexpected argument '-x'"},
    {{"-l"}, "szotar: option requires an argument -- 'l'"},
    {{"--lookup", "a", "--count", "b"}, "szotar: --count cannot be combined with another mode"},
    {{"--count", "a", "--lookup", "b"}, "szotar: --lookup cannot be combined with another mode"},
    // What is repeated cannot act on the terminal.
    {{"-l", "x", "\x1b]0;pwned\a"}, "szotar: unexpected argument '\\e]0;pwned\\a'"},
    {{"--\x1b[31m"}, "szotar: unrecognized option '--\\e[31m'"},
    {{"--color=\x9b"}, "szotar: invalid argument '\\x9B' for '--color' (auto, always or never)"},
};

TEST(CommandLine, RefusesAWrongLineWithOneLineAndAPointerToHelp) {
  for (const Refused& c : kRefused) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, &error).has_value()) << c.first_line;
    EXPECT_EQ(error, c.first_line + "\nTry 'szotar --help'.\n");
  }
}

TEST(CommandLine, ParsesAgainAfterAnEarlierLine) {
  std::string error;
  ASSERT_FALSE(ParseCommandLine({"-xh"}, &error).has_value());
  const auto line = ParseCommandLine({"--lookup", "Haus"}, &error);
  ASSERT_TRUE(line.has_value()) << error;
  EXPECT_EQ(line->text, "Haus");
}

TEST(CommandLine, ColourFollowsTheChoiceTheTerminalAndTheEnvironment) {
  struct Case {
    ColourChoice choice;
    bool terminal;
    const char* no_color;
    const char* term;
    bool colour;
  } cases[] = {
      {ColourChoice::kAuto, true, nullptr, "xterm", true},
      {ColourChoice::kAuto, true, "", "xterm", true},  // an empty NO_COLOR is unset
      {ColourChoice::kAuto, true, nullptr, nullptr, true},
      {ColourChoice::kAuto, false, nullptr, "xterm", false},
      {ColourChoice::kAuto, true, "1", "xterm", false},
      {ColourChoice::kAuto, true, nullptr, "dumb", false},
      {ColourChoice::kAlways, false, "1", "dumb", true},
      {ColourChoice::kNever, true, nullptr, "xterm", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UseColour(c.choice, c.terminal, c.no_color, c.term), c.colour)
        << static_cast<int>(c.choice) << " terminal " << c.terminal << " NO_COLOR "
        << (c.no_color ? c.no_color : "(unset)") << " TERM " << (c.term ? c.term : "(unset)");
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::string help = UsageText();
  for (const char* option :
       {"WORD...", "-l, --lookup=TEXT", "-c, --count=TEXT", "--color[=WHEN]", "--root=DIR",
        "--dictionary=DIR", "--no-animation", "-h, --help", "-V, --version", "NO_COLOR",
        "XDG_DATA_HOME", "XDG_CONFIG_HOME", "SZOTAR_ROOT"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace szotar
