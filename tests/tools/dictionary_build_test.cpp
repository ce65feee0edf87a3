#include "import/dictionary_build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/charset.h"
#include "import/source_line.h"

namespace szotar::import {
namespace {

// Entries from source lines, placed at line 1, 2, ... of "words.txt".
EntryStore Entries(const std::vector<std::string>& lines) {
  EntryStore store;
  const std::uint32_t source = store.AddSource("words.txt");
  std::uint32_t number = 0;
  for (const std::string& line : lines) {
    const auto entry = std::get<SourceEntry>(ParseSourceLine(line));
    store.Add(entry.german_cwi, entry.hungarian_cwi, source, ++number);
  }
  return store;
}

// A file's lines as UTF-8; every line must end in CR LF.
std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < file.size()) {
    const auto end = file.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(CwiToUtf8(file.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

int FileIndex(char letter, int half) { return 2 * (letter - 'a') + half - 1; }

using Expected = std::vector<std::string>;

TEST(DictionaryBuild, SortsSplitsAndAlignsEveryFileOnOneColumn) {
  const BuiltDictionary built = BuildDictionary(Entries({
      "Zug (r)\tvonat",
      "abgeben s. +mit+D\tvmivel foglalkozik",
      "Abend (r)\teste",
      "Äußerung (e)\tkijelentés",
      "Aal (r)\tangolna",
  }));
  // Four a entries: two in each half; every file aligned two blanks after
  // the longest German part of the whole dictionary.
  EXPECT_EQ(Lines(built.files[FileIndex('a', 1)]), (Expected{
                                                       "Aal (r)            angolna",
                                                       "Abend (r)          este",
                                                   }));
  EXPECT_EQ(Lines(built.files[FileIndex('a', 2)]), (Expected{
                                                       "abgeben s. +mit+D  vmivel foglalkozik",
                                                       "Äußerung (e)       kijelentés",
                                                   }));
  EXPECT_EQ(Lines(built.files[FileIndex('z', 1)]), (Expected{"Zug (r)            vonat"}));
  for (int i = 0; i < 52; ++i) {
    if (i != FileIndex('a', 1) && i != FileIndex('a', 2) && i != FileIndex('z', 1)) {
      EXPECT_EQ(built.files[i], "") << i;
    }
  }
  EXPECT_EQ(built.entries, 5u);
  EXPECT_TRUE(built.warnings.empty());
}

TEST(DictionaryBuild, TheFirstFileOfALetterTakesTheLargerHalf) {
  const std::vector<std::string> words = {"ma", "mb", "mc", "md", "me", "mf", "mg"};
  for (std::size_t n = 1; n <= words.size(); ++n) {
    std::vector<std::string> lines;
    for (std::size_t i = n; i-- > 0;) lines.push_back(words[i] + "\tx");  // reversed
    const BuiltDictionary built = BuildDictionary(Entries(lines));
    const auto first = Lines(built.files[FileIndex('m', 1)]);
    const auto second = Lines(built.files[FileIndex('m', 2)]);
    EXPECT_EQ(first.size(), (n + 1) / 2) << n;
    EXPECT_EQ(second.size(), n / 2) << n;
    std::vector<std::string> all = first;
    all.insert(all.end(), second.begin(), second.end());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], words[i] + "  x") << n;
  }
}

TEST(DictionaryBuild, EntriesWithoutALeadingLetterGoFirstInTheAFiles) {
  const BuiltDictionary built = BuildDictionary(
      Entries({"Aal (r)\tangolna", "1. (erste)\t/röv./ első", "// ab und zu\tnéha //"}));
  EXPECT_EQ(Lines(built.files[FileIndex('a', 1)]), (Expected{
                                                       "1. (erste)    /röv./ első",
                                                       "Aal (r)       angolna",
                                                   }));
  EXPECT_EQ(Lines(built.files[FileIndex('a', 2)]), (Expected{"// ab und zu  néha //"}));
}

// The Hungarian column: two blanks after the widest German part among the
// lines that fit a result row, at most 40 characters; a longer German part
// gets just the gap, and a line that the column would push past the row
// starts its Hungarian part as far left as it fits.
TEST(DictionaryBuild, TheColumnIsSetByTheLinesThatFitAndKeepsThemInARow) {
  const std::string x30(30, 'x'), x50(50, 'x'), x87(87, 'x'), h40(40, 'h'), h70(70, 'h');
  const struct {
    const char* what;
    std::vector<std::string> sources;
    Expected lines;  // of the b files, in order
  } cases[] = {
      {"an outlier German part does not move the others",
       {"ba\tkurz", "bb" + x87 + "\th", "bc" + x30 + "\th"},
       {"ba" + std::string(32, ' ') + "kurz", "bb" + x87 + "  h", "bc" + x30 + "  h"}},
      {"a German part too long to leave room for its Hungarian part is passed over",
       {"ba\tkurz", "bb" + x30 + "\t" + std::string(50, 'h')},
       {"ba  kurz", "bb" + x30 + "  " + std::string(50, 'h')}},
      {"the column is at most two blanks after 40 characters",
       {"ba\tkurz", "bb" + x50 + "\th"},
       {"ba" + std::string(40, ' ') + "kurz", "bb" + x50 + "  h"}},
      {"a long Hungarian part starts as far left as the row allows",
       {"ba\tkurz", "bb" + x30 + "\th", "bc\t" + h70},
       {"ba" + std::string(32, ' ') + "kurz", "bb" + x30 + "  h", "bc     " + h70}},
  };
  for (const auto& c : cases) {
    const BuiltDictionary built = BuildDictionary(Entries(c.sources));
    Expected all = Lines(built.files[FileIndex('b', 1)]);
    const Expected second = Lines(built.files[FileIndex('b', 2)]);
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(all, c.lines) << c.what;
    for (const std::string& line : all)
      EXPECT_NE(line.find("  "), std::string::npos) << c.what << ": every line keeps its gap";
  }
}

TEST(DictionaryBuild, WarnsAboutLinesWiderThanAResultRow) {
  const std::string h40(40, 'h'), h45(45, 'h');
  const EntryStore store = Entries({
      "b" + std::string(29, 'x') + "\t" + h45,  // 30 + 2 + 45 = 77: fits
      "c" + std::string(30, 'x') + "\t" + h45,  // 78
      "dort\t" + h40,                           // fits, sets the column to 42
      "d" + std::string(39, 'x') + "\th",       // fits
      "dz\t" + std::string(76, 'h'),            // 80 with its gap
  });
  const BuiltDictionary built = BuildDictionary(store);
  EXPECT_EQ(built.column, 43u);
  ASSERT_EQ(built.warnings.size(), 2u);
  EXPECT_EQ(store.Place(built.warnings[0].entry).line, 2);
  EXPECT_NE(DescribeLayoutWarning(store, built.warnings[0]).find("78 characters"),
            std::string::npos)
      << DescribeLayoutWarning(store, built.warnings[0]);
  EXPECT_EQ(store.Place(built.warnings[1].entry).line, 5);
  EXPECT_NE(DescribeLayoutWarning(store, built.warnings[1]).find("80 characters"),
            std::string::npos);
  EXPECT_EQ(Lines(built.files[FileIndex('d', 2)])[0], "dz  " + std::string(76, 'h'))
      << "long lines are still written, with just the gap";
}

TEST(DictionaryBuild, PaddingNeverTakesALinePastTheSearchedLength) {
  const BuiltDictionary built = BuildDictionary(
      Entries({"e" + std::string(39, 'x') + "\th", "ei\t" + std::string(240, 'h')}));
  const auto lines = Lines(built.files[FileIndex('e', 1)]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ei  " + std::string(240, 'h'));
}

TEST(DictionaryBuild, WritesARepeatedEntryOnce) {
  const EntryStore store = Entries({"wach\téber", "wach\tébren", "wach\téber"});
  const BuiltDictionary built = BuildDictionary(store);
  EXPECT_EQ(Lines(built.files[FileIndex('w', 1)]), (Expected{"wach  éber"}));
  EXPECT_EQ(Lines(built.files[FileIndex('w', 2)]), (Expected{"wach  ébren"}));
  ASSERT_EQ(built.warnings.size(), 1u);
  EXPECT_EQ(built.warnings[0].entry, 2u) << "the third line";
  EXPECT_NE(DescribeLayoutWarning(store, built.warnings[0]).find("words.txt:1"), std::string::npos);
  EXPECT_EQ(built.entries, 2u);
}

}  // namespace
}  // namespace szotar::import
