// szotar-export as a command: its command line, the TSV and JSON Lines it
// writes, and a dictionary that cannot be read or a folder that cannot be
// written, which leave an earlier export as it was.
#include "export/export_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/dictionary_dir.h"
#include "support/temp_dir.h"

namespace szotar::exporter {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

class ExportCommand : public ::testing::Test {
 protected:
  ExportCommand() {
    dictionary_.Write("a01.txt", {"abgeben s. +mit+D   foglalkozik vmivel"});
    dictionary_.Write("h01.txt", {"Haus (s)            ház & otthon", "Hof (r)             udvar"});
    dictionary_.Write("e01.txt", {"Erdapfel (r)        /osztr./ burgonya"});
  }
  Outcome Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunExport(args, {}, "/nonexistent/bin/szotar-export", out, err);
    return {status, out.str(), err.str()};
  }
  Outcome Export(const std::string& format) {
    return Run({"--root", dictionary_.root().string(), "--format=" + format,
                "--output=" + Output().string()});
  }
  fs::path Output() const { return scratch_.path() / "out"; }
  std::string Written(const std::string& name) const {
    return test_support::ReadBytes(Output() / name);
  }

  test_support::DictionaryDir dictionary_;
  test_support::TempDir scratch_;
};

TEST_F(ExportCommand, AWrongCommandLineIsNamed) {
  struct {
    std::vector<std::string> args;
    std::string message;
  } const cases[] = {
      {{"--output=x"}, "szotar-export: --format is needed"},
      {{"--format=dictd"}, "szotar-export: --output is needed"},
      {{"--format=xml", "--output=x"},
       "szotar-export: --format is stardict, dictd, tsv or json, not 'xml'"},
      {{"--format=tsv", "--output=x", "extra"}, "szotar-export: no operand is taken: 'extra'"},
      {{"--root=", "--format=tsv", "--output=x"},
       "szotar-export: the folder given to --root is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, kUsage);
    EXPECT_EQ(run.err, c.message + "\nTry 'szotar-export --help'.\n");
    EXPECT_FALSE(fs::exists("x"));
  }
  EXPECT_EQ(Run({"--help"}).status, kExported);
  EXPECT_NE(Run({"--help"}).out.find("--format=FORMAT"), std::string::npos);
}

TEST_F(ExportCommand, TsvAndJsonLinesInBothDirections) {
  ASSERT_EQ(Export("tsv").status, kExported);
  EXPECT_EQ(Written("szotar-deu-hun.tsv"),
            "abgeben s. +mit+D\tfoglalkozik vmivel\n"
            "Erdapfel (r)\t/osztr./ burgonya\n"
            "Haus (s)\tház & otthon\n"
            "Hof (r)\tudvar\n");
  EXPECT_EQ(Written("szotar-hun-deu.tsv"),
            "foglalkozik\tabgeben s. +mit+D\tfoglalkozik vmivel\n"
            "burgonya\tErdapfel (r)\t/osztr./\n"
            "ház\tHaus (s)\t\n"
            "otthon\tHaus (s)\t\n"
            "udvar\tHof (r)\t\n");
  ASSERT_EQ(Export("json").status, kExported);
  const std::string german = Written("szotar-deu-hun.jsonl");
  EXPECT_EQ(german.substr(0, german.find('\n')),
            R"({"german":"abgeben s. +mit+D","hungarian":"foglalkozik vmivel",)"
            R"("headword":"abgeben","gender":[],"plural_only":false,"reflexive":true,)"
            R"("valency":["+mit+D"],"expression":false,"abbreviation":null,"see":null,)"
            R"("senses":["foglalkozik vmivel"],"labels":[]})");
  const std::string hungarian = Written("szotar-hun-deu.jsonl");
  EXPECT_EQ(hungarian.substr(0, hungarian.find('\n')),
            R"({"headword":"foglalkozik","forms":["foglalkozik vmivel"],)"
            R"("german":[{"german":"abgeben s. +mit+D","note":"foglalkozik vmivel"}]})");
}

TEST_F(ExportCommand, AFailureLeavesTheEarlierExport) {
  ASSERT_EQ(Export("tsv").status, kExported);
  const std::string before = Written("szotar-deu-hun.tsv");
  dictionary_.Remove("m02.txt");
  const Outcome missing = Export("tsv");
  EXPECT_EQ(missing.status, kFailed);
  EXPECT_EQ(missing.err, "szotar-export: cannot open " + (dictionary_.dir() / "m02.txt").string() +
                             ": No such file or directory; nothing written\n");
  EXPECT_EQ(Written("szotar-deu-hun.tsv"), before);
  // Only the two files: nothing of the failed run is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(Output()), fs::directory_iterator()), 2);

  dictionary_.WriteRaw("m02.txt", "");
  fs::remove_all(Output());
  test_support::WriteBytes(Output(), "a file");
  const Outcome not_a_folder = Export("json");
  EXPECT_EQ(not_a_folder.status, kFailed);
  EXPECT_NE(not_a_folder.err.find("cannot create " + Output().string()), std::string::npos)
      << not_a_folder.err;
}

}  // namespace
}  // namespace szotar::exporter
