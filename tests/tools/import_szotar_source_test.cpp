// szotar's own dictionary folder as a source: the folder of the 52 files or
// the root above it, read with its CWI-2 letters.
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
