#include "options/option_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace szotar {
namespace {

using Args = std::vector<std::string>;
using Value = OptionEntry::Value;

// A small command line of every kind of option; what each takes is logged
// as "name" or "name=value".
class OptionParserTest : public testing::Test {
 protected:
  std::optional<ParsedOptions> Parse(const Args& args, std::string* error) {
    taken.clear();
    return ParseOptions("prog", args, options, error);
  }

  std::function<std::optional<std::string>(const char*)> Log(std::string name) {
    return [this, name](const char* value) -> std::optional<std::string> {
      taken.push_back(value ? name + "=" + value : name);
      return std::nullopt;
    };
  }

  std::vector<std::string> taken;
  const std::vector<OptionEntry> options = {
      {"root", 'r', Value::kRequired, Log("root")},
      {"quiet", 'q', Value::kNone, Log("quiet")},
      {"color", 0, Value::kOptional, Log("color")},
      {"count", 0, Value::kRequired, Log("count")},
      {"max", 'm', Value::kRequired,
       [this](const char* value) -> std::optional<std::string> {
         if (std::string(value).find_first_not_of("0123456789") != std::string::npos)
           return "--max needs a number";
         taken.push_back(std::string("max=") + value);
         return std::nullopt;
       }},
      {"version", 'V', Value::kNone, Log("version"), true},
  };
};

TEST_F(OptionParserTest, TakesEveryGnuFormAndKeepsTheOperandsInOrder) {
  const struct {
    Args args;
    std::vector<std::string> taken, operands;
  } cases[] = {
      {{"--root=/a"}, {"root=/a"}, {}},
      {{"--root", "/a"}, {"root=/a"}, {}},
      {{"-r/a"}, {"root=/a"}, {}},
      {{"-r", "/a"}, {"root=/a"}, {}},
      {{"--root", "-q"}, {"root=-q"}, {}},  // a value may start with '-'
      {{"-qr", "/a"}, {"quiet", "root=/a"}, {}},
      {{"-qm5"}, {"quiet", "max=5"}, {}},
      {{"--ro=/a"}, {"root=/a"}, {}},  // an unambiguous abbreviation
      {{"--colo"}, {"color"}, {}},
      {{"--color=x"}, {"color=x"}, {}},
      {{"--color", "x"}, {"color"}, {"x"}},  // an optional value only glued
      {{"a", "--quiet", "b"}, {"quiet"}, {"a", "b"}},
      {{"--", "--quiet", "-r"}, {}, {"--quiet", "-r"}},
      {{"--root=/a", "-r", "/b"}, {"root=/a", "root=/b"}, {}},
      // --version ends the reading: what follows is not looked at.
      {{"-V", "--bogus", "stray"}, {"version"}, {}},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    std::string error;
    const auto parsed = Parse(c.args, &error);
    ASSERT_TRUE(parsed.has_value()) << joined << ": " << error;
    EXPECT_EQ(taken, c.taken) << joined;
    EXPECT_EQ(parsed->operands, c.operands) << joined;
  }
}

TEST_F(OptionParserTest, RefusesAWrongLineWithOneLineAndAPointerToHelp) {
  const struct {
    Args args;
    const char* first_line;
  } cases[] = {
      {{"--bogus"}, "prog: unrecognized option '--bogus'"},
      {{"--bogus=1"}, "prog: unrecognized option '--bogus'"},
      {{"-x"}, "prog: invalid option -- 'x'"},
      {{"-qx"}, "prog: invalid option -- 'x'"},
      {{"--root"}, "prog: option '--root' requires an argument"},
      {{"-r"}, "prog: option requires an argument -- 'r'"},
      {{"--quiet=1"}, "prog: option '--quiet' doesn't allow an argument"},
      {{"--co=1"}, "prog: option '--co' is ambiguous"},
      {{"--max=5x"}, "prog: --max needs a number"},
      // What is repeated cannot act on the terminal.
      {{"--\x1b[31m"}, "prog: unrecognized option '--\\e[31m'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, &error).has_value()) << c.first_line;
    EXPECT_EQ(error, std::string(c.first_line) + "\nTry 'prog --help'.\n");
  }
}

// getopt_long keeps its place between calls; each parse starts afresh, also
// after one that stopped inside a group of short options.
TEST_F(OptionParserTest, ParsesAgainFromTheStartAfterARefusal) {
  std::string error;
  ASSERT_FALSE(Parse({"-xq"}, &error).has_value());
  const auto parsed = Parse({"-m", "7", "word"}, &error);
  ASSERT_TRUE(parsed.has_value()) << error;
  EXPECT_EQ(taken, std::vector<std::string>{"max=7"});
  EXPECT_EQ(parsed->operands, std::vector<std::string>{"word"});
}

}  // namespace
}  // namespace szotar
