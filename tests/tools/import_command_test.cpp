#include "import/import_command.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "dictionary/dictionary.h"
#include "tools/import_fixture.h"

namespace szotar::import {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::WriteBytes;

std::set<std::string> AllDictionaryNames() {
  std::set<std::string> names;
  for (int i = 0; i < kDictionaryFiles; ++i) names.insert(DictionaryFileName(i));
  return names;
}

TEST_F(ImportCommand, WritesAllFiftyTwoFilesFromSeveralSources) {
  const auto verbs = Source(
      "verbs.txt", "# Verbs\n\ngeben\tad & megad\r\nabgeben s. +mit+D  vmivel foglalkozik\n");
  const auto nouns = Source("nouns.txt", "\xEF\xBB\xBFZug (r)\tvonat");  // BOM, no final LF
  const Outcome run = Run({"--root", Root().string(), verbs, nouns});
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(NamesIn(Nemet()), AllDictionaryNames());
  EXPECT_EQ(ReadBytes(Nemet() / "a01.txt"), "abgeben s. +mit+D  vmivel foglalkozik\r\n");
  EXPECT_EQ(ReadBytes(Nemet() / "g01.txt"), "geben              ad & megad\r\n");
  EXPECT_EQ(ReadBytes(Nemet() / "z01.txt"), "Zug (r)            vonat\r\n");
  EXPECT_EQ(ReadBytes(Nemet() / "b01.txt"), "");
  EXPECT_EQ(NamesIn(Root() / "szotar"), (std::set<std::string>{"nemet"})) << "nothing left beside";
}

TEST_F(ImportCommand, RefusesAndLeavesTheOldDictionaryAsItWas) {
  ASSERT_EQ(Run({"--root", Root().string(), Source("old.txt", "alt\trégi\n")}).status, kImported);
  WriteBytes(Nemet() / "szin.txt", "12\r0");
  const auto before = Snapshot();

  const auto good = Source("good.txt", "neu\túj\n");
  const auto bad = Source("bad.txt", "# fine\nGlück (s)\tszerencse\nCafé (s)\tkávé–ház\nkaputt\n");
  const Outcome run = Run({"--root=" + Root().string(), good, bad});
  EXPECT_EQ(run.status, kRefused);
  EXPECT_NE(run.err.find(bad + ":3:14: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(bad + ":4:7: "), std::string::npos) << "every refused line is named";
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ImportCommand, RefusesWithoutCreatingADictionary) {
  const Outcome run = Run({"--root", Root().string(), Source("bad.txt", "Haus (s)\n")});
  EXPECT_EQ(run.status, kRefused);
  EXPECT_FALSE(fs::exists(Root()));
}

TEST_F(ImportCommand, AnUnreadableSourceWritesNothing) {
  const auto good = Source("good.txt", "neu\túj\n");
  for (const fs::path& unreadable : {scratch_.path() / "none.txt", scratch_.path()}) {
    const Outcome run = Run({"--root", Root().string(), good, unreadable.string()});
    EXPECT_EQ(run.status, kRefused) << unreadable;
    EXPECT_NE(run.err.find(unreadable.string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Root()));
  }
}

TEST_F(ImportCommand, ReplacesTheOldFilesAndKeepsTheColourSettings) {
  ASSERT_EQ(
      Run({"--root", Root().string(), Source("old.txt", "alt\trégi\nAal (r)\tangolna\n")}).status,
      kImported);
  WriteBytes(Nemet() / "szin.txt", "12\r0");
  const Outcome run = Run({"--root", Root().string(), Source("new.txt", "neu\túj\n")});
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_EQ(ReadBytes(Nemet() / "a01.txt"), "");
  EXPECT_EQ(ReadBytes(Nemet() / "n01.txt"), "neu  \xA3j\r\n");
  EXPECT_EQ(ReadBytes(Nemet() / "szin.txt"), "12\r0");
  auto expected = AllDictionaryNames();
  expected.insert("szin.txt");
  EXPECT_EQ(NamesIn(Nemet()), expected);
  EXPECT_EQ(NamesIn(Root() / "szotar"), (std::set<std::string>{"nemet"}));
}

TEST_F(ImportCommand, WarnsAboutLongLinesAndStillWrites) {
  const auto source = Source("long.txt", "kurz\trövid\nlang\t" + std::string(80, 'h') + "\n");
  const Outcome run = Run({"--root", Root().string(), source});
  EXPECT_EQ(run.status, kImported);
  EXPECT_NE(run.err.find(source + ":2: warning: "), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(source + ":1:"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Nemet() / "l01.txt"), "lang  " + std::string(80, 'h') + "\r\n");
}

TEST_F(ImportCommand, ReadsStandardInput) {
  const Outcome run = Run({"--root", Root().string(), "-"}, "Haus (s)\tház\n");
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_EQ(ReadBytes(Nemet() / "h01.txt"), "Haus (s)  h\xA0z\r\n");
}

TEST_F(ImportCommand, FindsTheRootAsTheProgramDoes) {
  const auto source = Source("s.txt", "Haus (s)\tház\n");
  const fs::path from_environment = scratch_.path() / "env";
  ASSERT_EQ(Run({source}, "", from_environment.c_str()).status, kImported);
  EXPECT_TRUE(fs::exists(from_environment / "szotar" / "nemet" / "h01.txt"));

  const fs::path executable = scratch_.path() / "prefix" / "bin" / "szotar-import";
  ASSERT_EQ(Run({source}, "", "", executable).status, kImported);
  EXPECT_TRUE(fs::exists(scratch_.path() / "prefix" / "share" / "szotar" / "nemet" / "h01.txt"));

  ASSERT_EQ(Run({"--root", Root().string(), source}, "", from_environment.c_str()).status,
            kImported);
  EXPECT_TRUE(fs::exists(Nemet() / "h01.txt"));
}

TEST_F(ImportCommand, RejectsAWrongCommandLine) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--root", Root().string()},
                                               {"--root"},
                                               {"--frobnicate", "x.txt"}}) {
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, kUsage) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_FALSE(fs::exists(Root()));
}

TEST_F(ImportCommand, HelpExplainsTheSourceFormat) {
  const Outcome run = Run({"--help"});
  EXPECT_EQ(run.status, kImported);
  for (const char* part : {"UTF-8", "TAB", "two or more blanks", "'#'", "--root DIR"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace szotar::import
