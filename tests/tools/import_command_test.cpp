#include "import/import_command.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "dictionary/dictionary.h"
#include "files/dictionary_lock.h"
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
  EXPECT_EQ(NamesIn(Root() / "szotar"), (std::set<std::string>{"nemet", "nemet.lock"}))
      << "nothing left beside but the lock";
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
  EXPECT_EQ(NamesIn(Root() / "szotar"),
            (std::set<std::string>{"nemet", "nemet.previous", "nemet.lock"}));
  EXPECT_EQ(ReadBytes(Root() / "szotar" / "nemet.previous" / "a01.txt"), "Aal (r)  angolna\r\n");
}

// A source that gives no entry must not wipe the dictionary by mistake.
TEST_F(ImportCommand, RefusesASourceWithoutEntriesUnlessAllowed) {
  ASSERT_EQ(Import({Source("old.txt", "alt\trégi\n")}).status, kImported);
  const auto before = Snapshot();
  const struct {
    std::string name, text;
  } empty_sources[] = {
      {"empty.txt", ""},
      {"comments.txt", "# nothing yet\n\n"},
      {"empty.tei", "<!DOCTYPE TEI [<!ENTITY nothing \"\">]><TEI>&nothing;</TEI>"},
  };
  for (const auto& source : empty_sources) {
    const Outcome run = Import({Source(source.name, source.text)});
    EXPECT_EQ(run.status, kRefused) << source.name;
    EXPECT_NE(run.err.find("the sources hold no entry; nothing written"), std::string::npos)
        << run.err;
    EXPECT_EQ(Snapshot(), before) << source.name;
  }
  const Outcome allowed = Import({Source("empty.txt", "")}, {"--allow-empty"});
  EXPECT_EQ(allowed.status, kImported) << allowed.err;
  EXPECT_EQ(ReadBytes(Nemet() / "a01.txt"), "");
}

TEST_F(ImportCommand, OneImportAtATime) {
  ASSERT_EQ(Import({Source("old.txt", "alt\trégi\n")}).status, kImported);
  auto other = DictionaryLock::Open(Nemet(), true);
  ASSERT_TRUE(other && other->Lock(DictionaryLock::Part::kImport, false));
  const auto before = Snapshot();
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--no-wait"}, {"--no-wait", "--undo"}}) {
    const Outcome run =
        Import(options.size() == 1 ? std::vector<std::string>{Source("new.txt", "neu\túj\n")}
                                   : std::vector<std::string>{},
               options);
    EXPECT_EQ(run.status, kRefused) << options.back();
    EXPECT_EQ(run.err, "szotar-import: another import into " + Nemet().string() +
                           " is running; nothing written\n");
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(ImportCommand, UndoPutsTheEarlierDictionaryBack) {
  const Outcome none = Import({}, {"--undo"});
  EXPECT_EQ(none.status, kRefused);
  EXPECT_NE(none.err.find("no earlier dictionary"), std::string::npos) << none.err;
  ASSERT_EQ(Import({Source("old.txt", "alt\trégi\n")}).status, kImported);
  ASSERT_EQ(Import({Source("new.txt", "neu\túj\n")}).status, kImported);
  for (const char* expected : {"alt  r\x82gi\r\n", "", "alt  r\x82gi\r\n"}) {
    const Outcome run = Import({}, {"--undo"});
    ASSERT_EQ(run.status, kImported) << run.err;
    EXPECT_EQ(ReadBytes(Nemet() / "a01.txt"), expected);
  }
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

  ASSERT_EQ(Run({"--root", Root().string(), source}, "", from_environment.c_str()).status,
            kImported);
  EXPECT_TRUE(fs::exists(Nemet() / "h01.txt"));
}

// Without --root and $SZOTAR_ROOT the import writes the user's own
// dictionary, where szotar looks first, and never the installed one.
TEST_F(ImportCommand, WritesTheUsersOwnDictionaryByDefault) {
  const auto source = Source("s.txt", "Haus (s)\tház\n");
  const std::string home = (scratch_.path() / "home").string();
  const std::string data_home = (scratch_.path() / "data").string();
  struct Case {
    const char* what;
    LocationEnvironment environment;
    fs::path expected_root;
  } cases[] = {
      {"home", {"", nullptr, nullptr, home.c_str()}, fs::path(home) / ".local/share"},
      {"XDG_DATA_HOME", {nullptr, data_home.c_str(), nullptr, home.c_str()}, data_home},
      {"relative XDG_DATA_HOME",
       {nullptr, "rel", nullptr, home.c_str()},
       fs::path(home) / ".local/share"},
  };
  for (const Case& c : cases) {
    const Outcome run = Run({source}, "", c.environment);
    ASSERT_EQ(run.status, kImported) << c.what << ": " << run.err;
    EXPECT_EQ(ReadBytes(c.expected_root / "szotar" / "nemet" / "h01.txt"), "Haus (s)  h\xA0z\r\n")
        << c.what;
    EXPECT_NE(run.out.find((c.expected_root / "szotar" / "nemet").string()), std::string::npos)
        << c.what << ": " << run.out;
  }
  const Outcome homeless = Run({source}, "", LocationEnvironment{});
  EXPECT_EQ(homeless.status, kUsage);
  EXPECT_NE(homeless.err.find("--root"), std::string::npos) << homeless.err;
}

TEST_F(ImportCommand, RejectsAWrongCommandLine) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--root", Root().string()},
                                               {"--root"},
                                               {"--frobnicate", "x.txt"},
                                               {"--root=", "x.txt"},
                                               {"--root", "", "x.txt"},
                                               {"--undo", "x.txt"}}) {
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, kUsage) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_FALSE(fs::exists(Root()));
}

// GNU style, as szotar: one line naming the fault and the pointer to --help.
TEST_F(ImportCommand, NamesTheFaultOfAWrongCommandLine) {
  const auto source = Source("s.txt", "Haus (s)\tház\n");
  struct Case {
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {{"--frobnicate", source}, "szotar-import: unrecognized option '--frobnicate'"},
      {{"-q\x1b", source}, "szotar-import: invalid option -- '\\e'"},
      {{source, "--root"}, "szotar-import: option '--root' requires an argument"},
      {{"--root=", source}, "szotar-import: the folder given to --root is empty"},
      {{}, "szotar-import: no source file given"},
      {{"--root", Root().string()}, "szotar-import: no source file given"},
  };
  for (const Case& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, kUsage) << c.first_line;
    EXPECT_EQ(run.err, std::string(c.first_line) + "\nTry 'szotar-import --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(ImportCommand, TakesGnuFormsOfTheCommandLine) {
  const auto source = Source("s.txt", "Haus (s)\tház\n");
  // After "--" a name like an option is a file's.
  const Outcome after_dashes = Run({"--root=" + Root().string(), "--", "--version"});
  EXPECT_EQ(after_dashes.status, kRefused);
  EXPECT_NE(after_dashes.err.find("cannot read --version"), std::string::npos) << after_dashes.err;
  // Options after the files, "--root=DIR" and "--root DIR".
  ASSERT_EQ(Run({source, "--root", Root().string()}).status, kImported);
  EXPECT_EQ(ReadBytes(Nemet() / "h01.txt"), "Haus (s)  h\xA0z\r\n");
  fs::remove_all(Root());
  ASSERT_EQ(Run({"--root=" + Root().string(), source}).status, kImported);
  EXPECT_TRUE(fs::exists(Nemet() / "h01.txt"));

  for (const char* version : {"--version", "-V"}) {
    const Outcome run = Run({version, "--frobnicate"});
    EXPECT_EQ(run.status, kImported) << version;
    EXPECT_EQ(run.out, std::string("szotar-import ") + SZOTAR_VERSION + "\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ImportCommand, HelpExplainsTheSourceFormat) {
  const Outcome run = Run({"--help"});
  EXPECT_EQ(run.status, kImported);
  for (const char* part : {"UTF-8", "TAB", "two or more blanks", "'#'", "--root=DIR",
                           "-V, --version", "XDG_DATA_HOME"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace szotar::import
