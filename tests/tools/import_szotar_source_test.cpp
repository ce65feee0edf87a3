// szotar's own dictionary folder as a source: the folder of the 52 files or
// the root above it, read with its CWI-2 letters.
#include "dictionary/dictionary.h"
#include "import/source_reader.h"
#include "support/dictionary_dir.h"
#include "tools/import_fixture.h"

namespace szotar::import {
namespace {

class ImportSzotarSource : public ImportCommand {
 protected:
  ImportSzotarSource() {
    installed_.Write("h01.txt", {"Haus (s)       ház & otthon"});
    installed_.Write("g01.txt", {"Größe (e)      méret"});
  }
  std::string Lines() const {
    return test_support::ReadBytes(Nemet() / "g01.txt") +
           test_support::ReadBytes(Nemet() / "h01.txt");
  }
  test_support::DictionaryDir installed_;
};

TEST_F(ImportSzotarSource, TheFolderOrItsRootIsRead) {
  const std::string expected = test_support::Cwi("Größe (e)  méret") + "\r\n" +
                               test_support::Cwi("Haus (s)   ház & otthon") + "\r\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{installed_.dir().string()},
        std::vector<std::string>{installed_.root().string()},
        std::vector<std::string>{"--format=szotar", installed_.dir().string()}}) {
    SCOPED_TRACE(args.back());
    const Outcome run = Import(args, {"-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(), expected);
  }
}

// The files are read as the scan reads them: a CR ends a line and takes one
// LF after it along, a Ctrl-Z ends the file, a last line needs no CR.
TEST_F(ImportSzotarSource, LinesEndAsTheScanEndsThem) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const std::string haus = test_support::Cwi("Haus (s)  ház") + "\r\n";
  const std::string hand = test_support::Cwi("Hand (e)  kéz") + "\r\n";
  const Case cases[] = {
      {"CR alone", "Haus (s)  h\xa0z\rHand (e)  k\x82z\r", hand + haus},
      {"CR LF", "Haus (s)  h\xa0z\r\nHand (e)  k\x82z\r\n", hand + haus},
      {"no CR at the end", "Haus (s)  h\xa0z\r\nHand (e)  k\x82z", hand + haus},
      {"Ctrl-Z ends the file", "Haus (s)  h\xa0z\r\n\x1aHand (e)  k\x82z\r\n", haus},
      {"Ctrl-Z in a line", "Haus (s)  h\xa0z\x1a\r\nHand (e)  k\x82z\r\n", haus},
      // Past the first read of a large file, the CR and its LF far apart.
      {"a CR at a block's end",
       std::string(70000, '\r') + "\nHaus (s)  h\xa0z\r" + std::string(65535, '\r') +
           "\nHand (e)  k\x82z",
       hand + haus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    installed_.WriteRaw("h01.txt", c.bytes);
    installed_.WriteRaw("g01.txt", "");
    const Outcome run = Import({installed_.dir().string()}, {"-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string written;
    for (int i = 0; i < kDictionaryFiles; ++i)
      written += test_support::ReadBytes(Nemet() / DictionaryFileName(i));
    EXPECT_EQ(written, c.expected);
  }
}

// A file with a line longer than any line a dictionary holds is refused
// once that much is read, never read whole into memory.
TEST_F(ImportSzotarSource, ALineLongerThanASourceLineIsRefused) {
  installed_.WriteRaw("h01.txt", "Haus (s)  h\xa0z\r\n" + std::string(kLongestSourceLine + 1, 'a'));
  const Outcome run = Import({installed_.dir().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "szotar-import: cannot read " + installed_.dir().string() +
                         "/h01.txt: line 2 is longer than 65536 bytes: this is no dictionary "
                         "source; nothing written\n");
  EXPECT_FALSE(fs::exists(Nemet()));

  // The same for the dictionary in place that --add reads.
  installed_.WriteRaw("h01.txt", "Haus (s)  h\xa0z\r\n");
  ASSERT_EQ(Import({installed_.dir().string()}, {"-q"}).status, 0);
  test_support::WriteBytes(Nemet() / "h01.txt", std::string(kLongestSourceLine + 1, 'a'));
  const Outcome add = Import({installed_.dir().string()}, {"--add"});
  EXPECT_EQ(add.status, 1);
  EXPECT_EQ(add.err, "szotar-import: cannot read the dictionary to add to: " +
                         (Nemet() / "h01.txt").string() +
                         ": line 1 is longer than 65536 bytes: this is no dictionary source; "
                         "nothing written\n");
}

TEST_F(ImportSzotarSource, AFolderWithoutTheFilesIsRefused) {
  const std::string empty = (scratch_.path() / "empty").string();
  fs::create_directories(empty);
  const Outcome run = Import({empty});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "szotar-import: cannot read " + empty +
                         ": not a szotar dictionary folder (no a01.txt ... z02.txt in it or in " +
                         empty + "/szotar/nemet); nothing written\n");
  EXPECT_FALSE(fs::exists(Nemet()));
}

}  // namespace
}  // namespace szotar::import
