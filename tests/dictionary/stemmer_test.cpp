// Hunspell's stems of inflected words, from the dictionaries Debian
// installs, and what happens when they are not there or not files.
#include "dictionary/stemmer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/cwi_text.h"
#include "support/temp_dir.h"

namespace szotar {
namespace {

using test_support::Cwi;
using test_support::TempDir;
using test_support::WriteBytes;

bool Has(const std::vector<std::string>& stems, std::string_view utf8) {
  return std::find(stems.begin(), stems.end(), Cwi(utf8)) != stems.end();
}

TEST(Stemmer, ReducesHungarianAndGermanFormsWithTheInstalledDictionaries) {
  const Stemmer stemmer = Stemmer::Load("");
  ASSERT_TRUE(stemmer.missing_hint().empty()) << stemmer.missing_hint();
  const struct {
    const char* form;
    const char* stem;
  } cases[] = {
      {"házak", "ház"},   {"házban", "ház"},       {"kutyát", "kutya"}, {"láttam", "lát"},
      {"mentem", "megy"}, {"könyveimet", "könyv"}, {"Häuser", "Haus"},  {"Kinder", "Kind"},
      {"Frauen", "Frau"}, {"machte", "machen"},    {"Flüsse", "Fluss"}, {"räumt", "räumen"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Has(stemmer.Stems(Cwi(c.form)), c.stem)) << c.form << " -> " << c.stem;
}

TEST(Stemmer, GivesNeitherTheWordItselfNorALowerCaseTwinOfACapital) {
  const Stemmer stemmer = Stemmer::Load("");
  const auto stems = stemmer.Stems(Cwi("Häuser"));
  EXPECT_FALSE(Has(stems, "Häuser"));
  EXPECT_FALSE(Has(stems, "häuser"));
  EXPECT_FALSE(Has(stems, "haus"));
  EXPECT_TRUE(stemmer.Stems(Cwi("Haus")).empty());
  EXPECT_TRUE(stemmer.Stems("").empty());
}

// Hungarian's numerals reduce a number to its last digits (12345: 5), which
// would bring every line holding that digit: a stem must have a letter.
TEST(Stemmer, GivesNoStemWithoutALetter) {
  const Stemmer stemmer = Stemmer::Load("");
  for (const char* word : {"12345", "2027", "1956", "15.", "1956-ban", "3-at"})
    for (const std::string& stem : stemmer.Stems(Cwi(word)))
      EXPECT_NE(stem.find_first_not_of("0123456789.,-"), std::string::npos)
          << word << " -> " << stem;
}

TEST(Stemmer, LoadsOnlyTheLanguagesAWordsLettersAllow) {
  EXPECT_EQ(LanguagesOf(Cwi("házak")), kHungarianStems);
  EXPECT_EQ(LanguagesOf(Cwi("kőbe")), kHungarianStems);
  EXPECT_EQ(LanguagesOf(Cwi("Häuser")), kGermanStems);
  EXPECT_EQ(LanguagesOf(Cwi("Fuß")), kGermanStems);
  EXPECT_EQ(LanguagesOf(Cwi("könyveimet")), kBothStems);
  EXPECT_EQ(LanguagesOf("ging"), kBothStems);

  const Stemmer german = Stemmer::Load("", kGermanStems);
  EXPECT_TRUE(german.missing_hint().empty());
  EXPECT_TRUE(Has(german.Stems(Cwi("Häuser")), "Haus"));
  EXPECT_TRUE(german.Stems(Cwi("házak")).empty());
  // A hint names only what was asked for.
  TempDir dir;
  const Stemmer none = Stemmer::Load("", kGermanStems, dir.path().string());
  EXPECT_EQ(none.missing_hint(),
            "--stem: Hunspell's German dictionary was not found; install the Debian package "
            "hunspell-de-de");
}

TEST(Stemmer, FindsADictionaryThroughDicpathFirst) {
  TempDir dir;
  // A German dictionary of one word with a plural -er: Kind, Kinder.
  WriteBytes(dir.path() / "de_DE.aff", "SET UTF-8\nSFX R Y 1\nSFX R 0 er .\n");
  WriteBytes(dir.path() / "de_DE.dic", "1\nHaus/R\n");
  // The system's German dictionary does not know "Hauser"; the one in
  // DICPATH does, and the system's Hungarian one is still found.
  const Stemmer stemmer = Stemmer::Load("/nonexistent:" + dir.path().string());
  EXPECT_TRUE(stemmer.missing_hint().empty());
  EXPECT_TRUE(Has(stemmer.Stems("Hauser"), "Haus"));
  EXPECT_TRUE(Has(stemmer.Stems(Cwi("házak")), "ház"));

  const Stemmer alone =
      Stemmer::Load(dir.path().string(), kBothStems, (dir.path() / "none").string());
  EXPECT_TRUE(Has(alone.Stems("Hauser"), "Haus"));
  EXPECT_EQ(alone.missing_hint(),
            "--stem: Hunspell's Hungarian dictionary was not found; install the Debian "
            "package hunspell-hu");
}

TEST(Stemmer, NamesBothPackagesWhenNothingIsFoundAndSkipsWhatIsNoFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "hu_HU.dic").c_str(), 0600), 0);
  WriteBytes(dir.path() / "hu_HU.aff", "SET UTF-8\n");
  std::filesystem::create_directory(dir.path() / "de_DE.dic");
  WriteBytes(dir.path() / "de_DE.aff", "SET UTF-8\n");
  const Stemmer stemmer = Stemmer::Load(dir.path().string(), kBothStems, dir.path().string());
  EXPECT_FALSE(stemmer.any());
  EXPECT_TRUE(stemmer.Stems(Cwi("házak")).empty());
  EXPECT_EQ(stemmer.missing_hint(),
            "--stem: Hunspell's Hungarian and German dictionaries were not found; install the "
            "Debian packages hunspell-hu and hunspell-de-de");
}

}  // namespace
}  // namespace szotar
