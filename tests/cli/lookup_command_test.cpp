#include "cli/lookup_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/descriptors.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

// A dictionary of 52 files, `a01.txt` and `c02.txt` with lines.
class LookupFixture : public ::testing::Test {
 protected:
  LookupFixture() {
    dictionary_.Write("a01.txt", {"Not (e)    szükség", "Größe (e)  méret"});
    dictionary_.Write("c02.txt", {"nicht not  nem"});
  }
  const std::filesystem::path& dir() const { return dictionary_.dir(); }
  test_support::DictionaryDir dictionary_;

  struct Result {
    int status;
    std::string out, err;
  };
  Result Run(std::string_view text, bool count_only, bool colour = false,
             std::FILE* out_file = nullptr) {
    std::FILE* out = out_file != nullptr ? out_file : std::tmpfile();
    std::FILE* err = std::tmpfile();
    Result result{RunLookupCommand(dir(), text, count_only, out, err, colour),
                  test_support::ReadBack(out), test_support::ReadBack(err)};
    if (out_file == nullptr) std::fclose(out);
    std::fclose(err);
    return result;
  }
};

TEST_F(LookupFixture, PrintsEveryHitAsUtf8InScanOrder) {
  const Result result = Run("not", false);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "Not (e)    szükség\nnicht not  nem\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Run("größe", false).out, "Größe (e)  méret\n");
}

// The screens cut a line at the edge of its row; the look-up prints it whole.
TEST_F(LookupFixture, PrintsALineLongerThanAResultRowWhole) {
  const std::string long_line = "Zeile (e)  " + std::string(100, 's') + " sor";
  dictionary_.Write("z01.txt", {long_line});
  EXPECT_EQ(Run("Zeile", false).out, long_line + "\n");
}

TEST_F(LookupFixture, CountsTheHits) {
  EXPECT_EQ(Run("not", true).out, "2\n");
  EXPECT_EQ(Run("Not", true).out, "1\n");
  EXPECT_EQ(Run(" ", true).out, "3\n");
  const Result none = Run("Kuckuck", true);
  EXPECT_EQ(none.out, "0\n");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(Run("Kuckuck", false).status, 1);
}

TEST_F(LookupFixture, HighlightsTheMatchOnATerminal) {
  // The typed form wins even where the capitalised form comes first.
  EXPECT_EQ(Run("not", false, true).out,
            "\x1b[01;31m\x1b[KNot\x1b[m\x1b[K (e)    szükség\n"
            "nicht \x1b[01;31m\x1b[Knot\x1b[m\x1b[K  nem\n");
}

TEST_F(LookupFixture, RefusesATextThatCannotBeSearchedFor) {
  for (const char* text : {"", "5 €", "tab\there", "\xff"}) {
    const Result result = Run(text, false);
    EXPECT_EQ(result.status, kRefusedText) << text;
    EXPECT_EQ(result.out, "") << text;
    EXPECT_EQ(result.err.rfind("szotar: ", 0), 0u) << text;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
  EXPECT_NE(Run("5 €", true).err.find("'€' at byte 3"), std::string::npos);
  // A control character is repeated escaped, so it cannot act on the terminal.
  EXPECT_NE(Run("tab\there", true).err.find("'\\t' at byte 4"), std::string::npos);
  const std::string csi = Run("x\xC2\x9B"
                              "31m",
                              true)
                              .err;
  EXPECT_EQ(csi.find("\xC2\x9B"), std::string::npos) << csi;
  EXPECT_NE(csi.find("at byte 2"), std::string::npos) << csi;
  // An over-long g and a lone surrogate are not UTF-8, not characters the
  // dictionary lacks.
  for (const char* text : {"\xC1\xA7"
                           "eben",
                           "ge\xED\xA0\x80"}) {
    const Result result = Run(text, true);
    EXPECT_EQ(result.status, kRefusedText);
    EXPECT_NE(result.err.find("is not UTF-8"), std::string::npos) << result.err;
  }
}

TEST_F(LookupFixture, AFileFailureNamesTheFileAndGivesItsNumber) {
  dictionary_.Remove("m02.txt");
  const Result result = Run("not", false);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "Not (e)    szükség\nnicht not  nem\n");  // the hits before it
  EXPECT_EQ(result.err,
            "szotar: " + (dir() / "m02.txt").string() + ": No such file or directory\n");
  const Result count = Run("not", true);
  EXPECT_EQ(count.status, 2);
  EXPECT_EQ(count.out, "");  // no count of a scan that did not end
}

TEST_F(LookupFixture, NoFreeHandleIsErrorFour) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // The path taken beforehand: only the command runs without a free handle.
  const std::filesystem::path data = dir();
  const int status = test_support::WithoutFreeHandle(
      [&] { return RunLookupCommand(data, "not", true, out, err, false); });
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(status, 4);
}

TEST_F(LookupFixture, AnOutputThatCannotBeWrittenIsAWriteError) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  const Result result = Run("not", false, false, full);
  std::fclose(full);
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.err, "szotar: standard output: No space left on device\n");
}

}  // namespace
}  // namespace szotar
