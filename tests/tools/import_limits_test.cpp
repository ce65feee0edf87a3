// Lines the scan could not search, lines left out, warnings summarised, the
// exit statuses, --add and the options' command line.
#include <set>

#include "charset/charset.h"
#include "import/entry_intake.h"
#include "tools/import_fixture.h"

namespace szotar::import {
namespace {

using test_support::ReadBytes;

// A dictionary file's lines as UTF-8, CR LF as a line feed.
std::string Utf8Lines(const fs::path& file) {
  std::string text = ReadBytes(file), lines;
  for (std::size_t start = 0; start < text.size();) {
    auto end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines += CwiToUtf8(text.substr(start, end - start)) + "\n";
    start = end + 2;
  }
  return lines;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ImportCommand, ALineTheScanCouldNotSearchToItsEndIsRefused) {
  const auto source = Source("s.txt", "gut\tjó\nlang\t" + std::string(250, 'h') + "\n");
  const Outcome run = Import({source});
  EXPECT_EQ(run.status, kRefused);
  EXPECT_NE(run.err.find(source + ":2: the line would be 256 characters long"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(Root()));

  const Outcome fits = Import({Source("t.txt", "lang\t" + std::string(249, 'h') + "\n")});
  EXPECT_EQ(fits.status, kImported) << fits.err;
}

// A message quotes little of what it refuses, and nothing that could act
// on the terminal or hide what follows.
TEST_F(ImportCommand, AMessageQuotesAnExcerptEscaped) {
  const struct {
    std::string line, shown, hidden;
  } cases[] = {
      {"Haus\t" + std::string(60000, 'h') + "\xE2\x98\x83",
       "(in \"" + std::string(80, 'h') + "...\")", std::string(81, 'h')},
      {"evil\xE2\x80\xAEtxt\t\xE2\x80\x8Bh\xC3\xA1z",
       "\"\\u202E\" (U+202E) has no CWI-2 code (in \"evil\\u202Etxt\")", "\xE2\x80\xAE"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "bom\tx",
       "\\uFEFF", "\xEF\xBB\xBF"},
  };
  for (const auto& c : cases) {
    const Outcome run = Import({Source("s.tsv", c.line + "\n")});
    EXPECT_EQ(run.status, kRefused) << c.shown;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err.substr(0, 400);
    EXPECT_EQ(run.err.find(c.hidden), std::string::npos) << run.err.substr(0, 400);
    EXPECT_LT(run.err.size(), 600u);
  }
  const Outcome format = Run({"--format=\x1B[31m\xE2\x80\xAE", "x"});
  EXPECT_EQ(format.status, kUsage);
  EXPECT_NE(format.err.find("unknown format '\\e[31m\\u202E'"), std::string::npos) << format.err;
}

TEST(EntryIntake, CountsLinesPastTwoToTheThirtyFirst) {
  EntryStore store;
  std::ostringstream out, err;
  ImportReport report(out, err, false);
  CwiConverter converter(false);
  EntryIntake intake(store, report, converter, false);
  intake.BeginSource("big.txt");
  intake.TakeTextLine("kaputt", 2147483653u);
  intake.TakeTextLine("Haus\th\xC3\xA1z", 5000000000u);
  EXPECT_NE(err.str().find("big.txt:2147483653:"), std::string::npos) << err.str();
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store.Where(0), "big.txt:5000000000");
}

TEST_F(ImportCommand, SkipBadLeavesOutWhatCannotBeWrittenAndSaysSo) {
  const auto source = Source("s.txt",
                             "gut\tjó\n"
                             "Kaffee\tkávé–ház\n"  // – has no code
                             "lang\t" +
                                 std::string(260, 'h') +
                                 "\n"        // too long
                                 "kaputt\n"  // no Hungarian part
                                 "neu\túj\n");
  const Outcome run = Import({source}, {"--skip-bad"});
  EXPECT_EQ(run.status, kWrittenWithLinesLeftOut) << run.err;
  EXPECT_NE(run.err.find(source + ":2:12: left out: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(source + ":3: left out: the line would be"), std::string::npos);
  EXPECT_NE(run.err.find(source + ":4:7: left out: "), std::string::npos);
  EXPECT_NE(run.err.find("3 lines left out"), std::string::npos);
  EXPECT_NE(run.out.find("2 entries written to " + Nemet().string() + ", 3 left out, 0 warnings"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(ReadBytes(Nemet() / "g01.txt"), "gut  j\xA2\r\n");
  EXPECT_EQ(ReadBytes(Nemet() / "k01.txt"), "");

  const Outcome nothing_left = Import({Source("bad.txt", "kaputt\n")}, {"--skip-bad"});
  EXPECT_EQ(nothing_left.status, kRefused);
  EXPECT_NE(nothing_left.err.find("nothing written"), std::string::npos);
  EXPECT_EQ(ReadBytes(Nemet() / "g01.txt"), "gut  j\xA2\r\n") << "the old dictionary stays";
}

TEST_F(ImportCommand, AnArticleWithSeveralBadSensesIsOneLine) {
  // A dictd article at offset 0 whose two senses have no CWI-2 form, and a
  // good one; the lengths are single dictd digits.
  const std::string bad = "Haus\nhaʊs, hoʊm\n", good = "gut\njó\n";
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Source("two.dict", bad + good);
  const auto index =
      Source("two.index", std::string("haus\tA\t") + kDigits[bad.size()] + "\ngut\t" +
                              kDigits[bad.size()] + "\t" + kDigits[good.size()] + "\n");
  const Outcome skipped = Import({index}, {"--skip-bad"});
  EXPECT_EQ(skipped.status, kWrittenWithLinesLeftOut) << skipped.err;
  EXPECT_EQ(Occurrences(skipped.err, index + ":1: left out: "), 1u) << skipped.err;
  EXPECT_NE(skipped.err.find("szotar-import: 1 line left out\n"), std::string::npos) << skipped.err;
  EXPECT_NE(skipped.out.find("1 entry written to " + Nemet().string() + ", 1 left out, "),
            std::string::npos)
      << skipped.out;

  const Outcome refused = Import({index});
  EXPECT_EQ(refused.status, kRefused);
  EXPECT_EQ(Occurrences(refused.err, index + ":1: "), 1u) << refused.err;
  EXPECT_NE(refused.err.find("szotar-import: 1 line refused; nothing written"), std::string::npos)
      << refused.err;
}

TEST_F(ImportCommand, WarningsAreSummarised) {
  std::string text;
  for (int i = 0; i < 25; ++i)
    text += "lang" + std::string(1, char('a' + i)) + "\t" + std::string(80, 'h') + "\n";
  text += "wach\téber\nwach\téber\n";
  const auto source = Source("s.txt", text);
  const Outcome run = Import({source});
  EXPECT_EQ(run.status, kImported);
  EXPECT_EQ(Occurrences(run.err, ": warning: "), 20u) << run.err;
  for (int line = 1; line <= 20; ++line)
    EXPECT_NE(run.err.find(source + ":" + std::to_string(line) + ": warning: the line is 87"),
              std::string::npos)
        << line;
  EXPECT_EQ(run.err.find(source + ":21:"), std::string::npos);
  EXPECT_NE(run.err.find("szotar-import: 6 more not shown\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("25 lines longer than a result row (cut on screen), 1 repeated entry "
                         "(written once)"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("26 entries written to " + Nemet().string() + ", 0 left out, 26 warnings"),
            std::string::npos)
      << run.out;

  const Outcome quiet = Import({source}, {"-q"});
  EXPECT_EQ(quiet.status, kImported);
  EXPECT_EQ(quiet.out + quiet.err, "");
  const Outcome quiet_refusal = Import({Source("bad.txt", "kaputt\n")}, {"--quiet"});
  EXPECT_EQ(quiet_refusal.status, kRefused);
  EXPECT_NE(quiet_refusal.err.find("bad.txt:1:7: "), std::string::npos) << "errors stay";
}

TEST_F(ImportCommand, TheLinesLeftOutAreShownFirstInTheSourcesOrder) {
  // Transliterated lines first, then the lines that cannot be written.
  std::string text;
  for (int i = 0; i < 25; ++i) text += "wort" + std::string(1, char('a' + i)) + "\tár–érték\n";
  text += "Haus\thaʊs\nHeim\thoʊm\n";
  const auto source = Source("s.txt", text);
  // A dictd index whose first line names the article last in the data: the
  // articles are read in the data's order.
  const std::string first = "Haus\nhaʊs\n", second = "Heim\nhoʊm\n";
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Source("d.dict", second + first);
  const auto index =
      Source("d.index", std::string("haus\t") + kDigits[second.size()] + "\t" +
                            kDigits[first.size()] + "\nheim\tA\t" + kDigits[second.size()] + "\n");
  const Outcome run = Import({index, source}, {"--transliterate", "--skip-bad"});
  ASSERT_EQ(run.status, kWrittenWithLinesLeftOut) << run.err;
  const std::vector<std::string> expected_first = {
      index + ":1: left out: ", index + ":2: left out: ", source + ":26:8: left out: ",
      source + ":27:8: left out: ", source + ":1: warning: transliterated"};
  std::size_t at = 0;
  for (const std::string& line : expected_first) {
    EXPECT_EQ(run.err.find(line), at) << line << "\n" << run.err;
    at = run.err.find('\n', run.err.find(line)) + 1;
  }
  EXPECT_EQ(Occurrences(run.err, ": warning: "), 16u) << run.err;
  EXPECT_NE(run.err.find("szotar-import: 9 more not shown\n"), std::string::npos) << run.err;
}

TEST_F(ImportCommand, TransliterateWritesTheNearestFormTheSetHas) {
  const struct {
    const char* source;  // the Hungarian part
    const char* written;
    bool warned = true;
  } cases[] = {
      {"„Haus“ ‚x‘ ’s", "\"Haus\" 'x' 's"},
      {"ár–érték — x", "ár-érték - x"},
      {"és így tovább…", "és így tovább..."},
      {"10\u00A0000 \u2009x\u202Fy", "10\u00A0000  x y"},  // CWI-2 has the no-break space
      {"10 €", "10 EUR"},
      {"rôle São Łódź Dvořák", "role Sao Lódz Dvorák"},
      {"e\u0301s", "és", false},  // a combining accent makes é: nothing lost
      {"soft\u00ADhyphen", "softhyphen"},
      // C1 controls as the Windows-1252 characters of their bytes.
      {"Kot\u0085 I\u0096V \u0080", "Kot... I-V EUR"},
      // Compatibility decompositions.
      {"cm³ CO₂ 5㎡", "cm3 CO2 5m2"},
      {"½ ²", "½ ²", false},  // in the set as they are
  };
  for (const auto& c : cases) {
    const Outcome run =
        Import({Source("s.txt", std::string("Wort\t") + c.source + "\n")}, {"--transliterate"});
    ASSERT_EQ(run.status, kImported) << c.source << run.err;
    EXPECT_EQ(Utf8Lines(Nemet() / "w01.txt"), std::string("Wort  ") + c.written + "\n");
    EXPECT_EQ(run.err.find(": warning: transliterated \"") != std::string::npos, c.warned)
        << run.err;
  }
  // Without a near form the line is refused as before, or left out.
  const auto ipa = Source("ipa.txt", "Haus\thaʊs\ngut\tjó\n");
  const Outcome refused = Import({ipa}, {"--transliterate"});
  EXPECT_EQ(refused.status, kRefused);
  EXPECT_NE(refused.err.find(ipa + ":1:8: \"ʊ\" (U+028A) has no CWI-2 code"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Import({ipa}, {"--transliterate", "--skip-bad"}).status, kWrittenWithLinesLeftOut);
  // A byte Windows-1252 leaves undefined has no character to stand for.
  const auto undefined = Source("c1.txt", "Wort\tx\u0081\n");
  const Outcome c1 = Import({undefined}, {"--transliterate"});
  EXPECT_EQ(c1.status, kRefused);
  EXPECT_NE(c1.err.find(undefined + ":1:7: the control character U+0081 has no CWI-2 code"),
            std::string::npos)
      << c1.err;
  // Without the option nothing is changed.
  EXPECT_EQ(Import({Source("t.txt", "Wort\t10 €\n")}).status, kRefused);
}

TEST_F(ImportCommand, AddMergesIntoTheDictionaryInPlace) {
  ASSERT_EQ(Import({Source("a.txt", "alt\trégi\nHaus (s)\tház\n")}).status, kImported);
  test_support::WriteBytes(Nemet() / "szin.txt", "12\r0");
  const Outcome run =
      Import({Source("b.txt", "neu\túj\nHaus (s)\tház\nAal (r)\tangolna\n")}, {"--add"});
  ASSERT_EQ(run.status, kImported) << run.err;
  EXPECT_NE(run.err.find("b.txt:2: warning: repeats the entry of " +
                         (Nemet() / "h01.txt").string() + ":1"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("4 entries written"), std::string::npos) << run.out;
  EXPECT_EQ(Utf8Lines(Nemet() / "a01.txt"), "Aal (r)   angolna\n");
  EXPECT_EQ(Utf8Lines(Nemet() / "a02.txt"), "alt       régi\n");
  EXPECT_EQ(Utf8Lines(Nemet() / "h01.txt"), "Haus (s)  ház\n");
  EXPECT_EQ(Utf8Lines(Nemet() / "n01.txt"), "neu       új\n");
  EXPECT_EQ(ReadBytes(Nemet() / "szin.txt"), "12\r0");

  // A broken line of the dictionary is named by its file and line.
  test_support::WriteBytes(Nemet() / "z01.txt", "Zug (r)  vonat\r\nkaputt\r\n");
  const Outcome broken = Import({Source("c.txt", "gut\tjó\n")}, {"--add"});
  EXPECT_EQ(broken.status, kRefused);
  EXPECT_NE(broken.err.find((Nemet() / "z01.txt").string() + ":2: "), std::string::npos)
      << broken.err;
}

TEST_F(ImportCommand, TheOptionsCommandLine) {
  const auto source = Source("s.tab", "neu\túj\n");
  EXPECT_EQ(Import({source}, {"--format", "tsv"}).status, kImported);
  EXPECT_EQ(Import({source}, {"--format=text"}).status, kImported);
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--format", "pdf"},
                                                {"--format"},
                                                {"--transliterate=yes"},
                                                {"--skipbad"}}) {
    const Outcome run =
        Import(wrong.size() == 1 && wrong[0] == "--format" ? std::vector<std::string>{}
                                                           : std::vector<std::string>{source},
               wrong);
    EXPECT_EQ(run.status, kUsage) << wrong[0];
    EXPECT_NE(run.err.find("Try 'szotar-import --help'."), std::string::npos) << run.err;
  }
  const Outcome help = Run({"--help"});
  for (const char* part : {"--format FORMAT", "--transliterate", "--skip-bad", "--add", "--quiet",
                           "dictd", "stardict", "tei", "tsv", "3 written with lines left out"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace szotar::import
