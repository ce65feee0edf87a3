// The options file: where it is, how its lines are read, and how its
// options and the command line's come together.
#include "options/options_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli/command_line.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

using test_support::TempDir;
using Args = std::vector<std::string>;

TEST(OptionsFile, LiesInTheConfigurationFolder) {
  EXPECT_EQ(OptionsFilePath("/x/config", "/home/u", "szotar"), "/x/config/szotar/options");
  EXPECT_EQ(OptionsFilePath("", "/home/u", "szotar"), "/home/u/.config/szotar/options");
  EXPECT_EQ(OptionsFilePath(nullptr, "/home/u", "szotar"), "/home/u/.config/szotar/options");
  EXPECT_EQ(OptionsFilePath("config", "/home/u", "szotar"), "/home/u/.config/szotar/options");
  EXPECT_EQ(OptionsFilePath(nullptr, nullptr, "szotar"), std::nullopt);
  EXPECT_EQ(OptionsFilePath("", "", "szotar"), std::nullopt);
}

TEST(OptionsFile, ReadsOneOptionALineWithItsValue) {
  TempDir dir;
  dir.Write("options",
            "# my defaults\n"
            "-ia\n"
            "\n"
            "  --rank  \r\n"
            "--max 5\n"
            "--root=/a b\n"
            "-m\t7");
  std::string error;
  const auto lines = ReadOptionsFile(dir.path() / "options", &error);
  ASSERT_TRUE(lines) << error;
  ASSERT_EQ(lines->size(), 5u);
  const struct {
    int number;
    Args args;
  } want[] = {
      {2, {"-ia"}}, {4, {"--rank"}}, {5, {"--max", "5"}}, {6, {"--root=/a b"}}, {7, {"-m", "7"}}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ((*lines)[i].number, want[i].number);
    EXPECT_EQ((*lines)[i].args, want[i].args);
  }
}

TEST(OptionsFile, IsNothingWhenMissingAndAnErrorWhenNoPlainFile) {
  TempDir dir;
  std::string error;
  const auto missing = ReadOptionsFile(dir.path() / "none" / "options", &error);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->empty());

  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadOptionsFile(dir.path() / "fifo", &error));
  EXPECT_EQ(error, (dir.path() / "fifo").string() + ": not a plain file");
  EXPECT_FALSE(ReadOptionsFile(dir.path(), &error));
  EXPECT_EQ(error, dir.path().string() + ": not a plain file");
}

TEST(OptionsFile, GivesDefaultsThatTheCommandLineOverrides) {
  TempDir dir;
  dir.Write("options", "-ia\n--format=json\n--max 5\n");
  const auto config = dir.path() / "options";
  std::string error;
  const auto line = ParseCommandLine({"--format=tsv", "--lookup", "Haus"}, config, &error);
  ASSERT_TRUE(line) << error;
  EXPECT_TRUE(line->lookup.match.ignore_case);
  EXPECT_TRUE(line->lookup.match.ignore_accents);
  EXPECT_EQ(line->lookup.format, OutputFormat::kTsv);
  EXPECT_EQ(line->lookup.max, 5);

  // The screens take the file's look-up options without complaint.
  const auto interactive = ParseCommandLine({}, config, &error);
  ASSERT_TRUE(interactive) << error;
  EXPECT_EQ(interactive->mode, CommandLine::Mode::kInteractive);

  const auto skipped = ParseCommandLine({"--no-config", "--lookup", "Haus"}, config, &error);
  ASSERT_TRUE(skipped) << error;
  EXPECT_FALSE(skipped->lookup.match.ignore_case);
  EXPECT_EQ(skipped->lookup.format, OutputFormat::kText);
}

TEST(OptionsFile, AddsItsDictionariesBeforeTheCommandLines) {
  TempDir dir;
  dir.Write("options", "--dictionary=~/deu-eng\n--dictionary /srv/list\n");
  const auto config = dir.path() / "options";
  std::string error;
  const auto line = ParseCommandLine({"--dictionary=/mine", "--count", "Haus"}, config, &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->dictionaries, (Args{"~/deu-eng", "/srv/list", "/mine"}));
  const auto interactive = ParseCommandLine({}, config, &error);
  ASSERT_TRUE(interactive) << error;
  EXPECT_EQ(interactive->dictionaries, (Args{"~/deu-eng", "/srv/list"}));
}

TEST(OptionsFile, NamesTheFileAndLineOfAWrongOption) {
  TempDir dir;
  const auto config = dir.path() / "options";
  const std::string file = config.string();
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"-i\n# fine\n--rnak\n", "szotar: " + file + ":3: unrecognized option '--rnak'"},
      {"--max=x\n", "szotar: " + file + ":1: --max needs a number from 0 to " +
                        std::to_string(INT64_MAX) + ", not 'x'"},
      {"-i\nHaus\n", "szotar: " + file + ":2: 'Haus' is not an option for the options file"},
      {"--lookup=Haus\n",
       "szotar: " + file + ":1: '--lookup=Haus' is not an option for the options file"},
      {"--no-config\n",
       "szotar: " + file + ":1: '--no-config' is not an option for the options file"},
      // An option right, a word after it wrong: the message names the line,
      // not the option that was fine.
      {"--rank Haus\n",
       "szotar: " + file + ":1: '--rank Haus' is not an option for the options file"},
      {"-i # any case\n",
       "szotar: " + file + ":1: '-i # any case' is not an option for the options file"},
  };
  for (const auto& c : cases) {
    dir.Write("options", c.text);
    std::string error;
    EXPECT_FALSE(ParseCommandLine({"--lookup", "Haus"}, config, &error)) << c.text;
    EXPECT_EQ(error, c.message + "\nTry 'szotar --help'.\n") << c.text;
    // Help and the version need no file, nor does --no-config.
    EXPECT_TRUE(ParseCommandLine({"--help"}, config, &error)) << c.text;
    EXPECT_TRUE(ParseCommandLine({"--no-config", "--lookup", "Haus"}, config, &error)) << c.text;
  }
}

TEST(OptionsFile, LeavesAmbiguousAbbreviationsToTheOptionParser) {
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--no", "--lookup", "Haus"}, std::nullopt, &error));
  EXPECT_EQ(error, "szotar: option '--no' is ambiguous\nTry 'szotar --help'.\n");
  EXPECT_TRUE(ParseCommandLine({"--no-c", "--lookup", "Haus"}, std::nullopt, &error));
}

}  // namespace
}  // namespace szotar
