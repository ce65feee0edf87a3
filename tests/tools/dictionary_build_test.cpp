#include "import/dictionary_build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/charset.h"

namespace szotar::import {
namespace {

// Entries from source lines, placed at line 1, 2, ... of "words.txt".
std::vector<PlacedEntry> Entries(const std::vector<std::string>& lines) {
  std::vector<PlacedEntry> entries;
  int number = 0;
  for (const std::string& line : lines)
    entries.push_back({std::get<SourceEntry>(ParseSourceLine(line)), {"words.txt", ++number}});
  return entries;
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

TEST(DictionaryBuild, WarnsAboutLinesWiderThanAResultRow) {
  const std::string h40(40, 'h'), h45(45, 'h');
  const BuiltDictionary built = BuildDictionary(Entries({
      "b" + std::string(29, 'x') + "\t" + h45,  // 30 + 2 + 45 = 77: fits alone
      "c" + std::string(30, 'x') + "\t" + h45,  // 78
      "dort\t" + h40,                           // 46 alone, but see the next line
      "d" + std::string(39, 'x') + "\th",       // column 43 for every file
      "dz\th",                                  // the second d file
  }));
  ASSERT_EQ(built.warnings.size(), 3u);
  EXPECT_EQ(built.warnings[0].place.line, 1);
  EXPECT_NE(built.warnings[0].message.find("87 characters"), std::string::npos)
      << built.warnings[0].message;
  EXPECT_EQ(built.warnings[1].place.line, 2);
  EXPECT_NE(built.warnings[1].message.find("87 characters"), std::string::npos)
      << built.warnings[1].message;
  EXPECT_EQ(built.warnings[2].place.line, 3);
  EXPECT_NE(built.warnings[2].message.find("82 characters"), std::string::npos)
      << built.warnings[2].message;
  EXPECT_NE(built.warnings[2].message.find("words.txt:4"), std::string::npos)
      << "names the entry that sets the column: " << built.warnings[2].message;
  EXPECT_EQ(Lines(built.files[FileIndex('d', 1)])[0], "dort" + std::string(38, ' ') + h40)
      << "long lines are still written";
}

TEST(DictionaryBuild, WritesARepeatedEntryOnce) {
  const BuiltDictionary built =
      BuildDictionary(Entries({"wach\téber", "wach\tébren", "wach\téber"}));
  EXPECT_EQ(Lines(built.files[FileIndex('w', 1)]), (Expected{"wach  éber"}));
  EXPECT_EQ(Lines(built.files[FileIndex('w', 2)]), (Expected{"wach  ébren"}));
  ASSERT_EQ(built.warnings.size(), 1u);
  EXPECT_EQ(built.warnings[0].place.line, 3);
  EXPECT_NE(built.warnings[0].message.find("words.txt:1"), std::string::npos);
  EXPECT_EQ(built.entries, 2u);
}

}  // namespace
}  // namespace szotar::import
