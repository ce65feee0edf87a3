// The look-up options on the command line: long and short forms, short
// ones together, values glued or apart, and the one-line refusals.
#include "cli/lookup_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace szotar {
namespace {

std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string* error) {
  return ParseCommandLine(args, error);
}

TEST(LookupOptions, TakesLongShortAndGluedForms) {
  std::string error;
  const auto all = Parse(
      {"-ia", "--word", "-r", "-m5", "--threads=3", "--format", "json", "--lookup", "ház"}, &error);
  ASSERT_TRUE(all) << error;
  EXPECT_TRUE(all->lookup.match.ignore_case);
  EXPECT_TRUE(all->lookup.match.ignore_accents);
  EXPECT_TRUE(all->lookup.match.whole_word);
  EXPECT_TRUE(all->lookup.rank);
  EXPECT_EQ(all->lookup.max, 5);
  EXPECT_EQ(all->lookup.threads, 3);
  EXPECT_EQ(all->lookup.format, OutputFormat::kJson);
  EXPECT_EQ(all->text, "ház");

  const auto apart =
      Parse({"--count", "x", "--ignore-accents", "-j", "2", "--max", "0", "--format=tsv", "-wj4"},
            &error);
  ASSERT_TRUE(apart) << error;
  EXPECT_TRUE(apart->lookup.match.ignore_accents);
  EXPECT_FALSE(apart->lookup.match.ignore_case);
  EXPECT_TRUE(apart->lookup.match.whole_word);
  EXPECT_EQ(apart->lookup.max, 0);
  EXPECT_EQ(apart->lookup.threads, 4);
  EXPECT_EQ(apart->lookup.format, OutputFormat::kTsv);
  // A query that looks like an option is the query.
  const auto dash = Parse({"--lookup", "-i"}, &error);
  ASSERT_TRUE(dash);
  EXPECT_EQ(dash->text, "-i");
  EXPECT_FALSE(dash->lookup.match.ignore_case);
}

TEST(LookupOptions, RefusesBadValuesInOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-m", "x", "--lookup", "a"}, "szotar: --max needs a number from 0 to"},
      {{"--max=-1", "--lookup", "a"}, "szotar: --max needs a number from 0 to"},
      {{"-j0", "--lookup", "a"}, "szotar: --threads needs a number from 1 to 256, not '0'"},
      {{"--threads", "--lookup", "a"}, "szotar: --threads needs a number"},
      {{"--format=xml", "--lookup", "a"}, "szotar: --format is text, tsv or json, not 'xml'"},
      {{"--lookup", "a", "--max"}, "szotar: option '--max' requires an argument"},
      {{"--lookup", "a", "-iq"}, "szotar: invalid option -- 'q'"},
      {{"-m5"},
       "szotar: --max, --threads and --format go with words to look up, --lookup or --count"},
      {{"-i", "--format=tsv"},
       "szotar: --max, --threads and --format go with words to look up, --lookup or --count"},
      {{"-j2"},
       "szotar: --max, --threads and --format go with words to look up, --lookup or --count"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, &error)) << c.message;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // One line naming the fault, then the pointer to --help.
    EXPECT_EQ(error.substr(error.find('\n')), "\nTry 'szotar --help'.\n") << error;
  }
}

TEST(LookupOptions, TheScreensTakeTheMatchingOptions) {
  std::string error;
  const auto line = Parse({"-iaw", "--rank", "--stem", "--fuzzy"}, &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->mode, CommandLine::Mode::kInteractive);
  EXPECT_TRUE(line->lookup.match.ignore_case && line->lookup.match.ignore_accents &&
              line->lookup.match.whole_word);
  EXPECT_TRUE(line->lookup.rank && line->lookup.stem && line->lookup.fuzzy);
  const auto short_stem = Parse({"-s"}, &error);
  ASSERT_TRUE(short_stem) << error;
  EXPECT_TRUE(short_stem->lookup.stem);
}

TEST(LookupOptions, TheUsageNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option :
       {"--ignore-case", "--ignore-accents", "--word", "--rank", "--max", "--format", "--threads",
        "--stem", "--fuzzy", "--no-config", "-i,", "-a,", "-w,", "-r,", "-s,", "-m,", "-j,"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace szotar
