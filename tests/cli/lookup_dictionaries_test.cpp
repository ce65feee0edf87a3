// The look-up of several dictionaries: each one's hits after the one
// before, the counts added up, the hits of a dictionary named with
// --dictionary marked with its name, and a failure in any of them named.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/lookup_command.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

class LookupDictionaries : public ::testing::Test {
 protected:
  LookupDictionaries() {
    own_.Write("h01.txt", {"Haus (s)   mein Haus"});
    installed_.Write("a01.txt", {"Armenhaus (s)  szegényház"});
    installed_.Write("h01.txt", {"Haus (s)   ház"});
    extra_.Write("h01.txt", {"Haus (s)   house"});
    set_.folders = {own_.dir(), installed_.dir(), extra_.dir()};
    set_.marks = {"", "", "~/deu-eng"};
  }
  Outcome Run(std::string_view text, bool count, OutputFormat format = OutputFormat::kText) {
    LookupOptions options;
    options.format = format;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunLookupCommand(set_, text, count, out, err, false, options);
    Outcome outcome{status, test_support::ReadBack(out), test_support::ReadBack(err)};
    std::fclose(out);
    std::fclose(err);
    return outcome;
  }
  test_support::DictionaryDir own_, installed_, extra_;
  DictionarySet set_;
};

TEST_F(LookupDictionaries, InOrderWithTheNamedOnesMarked) {
  EXPECT_EQ(Run("haus", false).out,
            "Haus (s)   mein Haus\n"
            "Armenhaus (s)  szegényház\n"
            "Haus (s)   ház\n"
            "~/deu-eng: Haus (s)   house\n");
  EXPECT_EQ(Run("haus", true).out, "4\n");
  EXPECT_EQ(Run("Haus", false, OutputFormat::kTsv).out,
            "Haus (s)\tmein Haus\nHaus (s)\tház\nHaus (s)\thouse\n");
  const std::string json = Run("house", false, OutputFormat::kJson).out;
  EXPECT_EQ(json.substr(0, json.find(",\"text\"")),
            R"j({"dictionary":"~/deu-eng","file":"h01.txt","line":1,"german":"Haus (s)",)j"
            R"j("hungarian":"house")j");
  // The default pair alone marks nothing.
  set_.folders.pop_back();
  set_.marks.pop_back();
  EXPECT_EQ(Run("ház", false, OutputFormat::kJson).out.substr(0, 8), R"({"file":)");
}

TEST_F(LookupDictionaries, AFailureInAnyOfThemNamesItsFile) {
  extra_.Remove("k01.txt");
  const Outcome run = Run("Haus", false);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Haus (s)   mein Haus\nHaus (s)   ház\n~/deu-eng: Haus (s)   house\n");
  EXPECT_EQ(run.err,
            "szotar: " + (extra_.dir() / "k01.txt").string() + ": No such file or directory\n");
}

}  // namespace
}  // namespace szotar
