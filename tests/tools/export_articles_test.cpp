// The articles of both directions and the orders the readers search by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/articles.h"
#include "export/dictd_writer.h"
#include "export/stardict_writer.h"

namespace szotar::exporter {
namespace {

using Line = ExportArticle::Line;

const std::vector<ExportEntry> kEntries = {
    {"abgeben", "lead & átad"},
    {"abgeben s. +mit+D", "foglalkozik vmivel"},
    {"Bank (e)", "pad"},
    {"Bank (e)", "bank & pénzintézet"},
    {"brach", "ld. brechen"},
    {"Erdapfel (r)", "/osztr./ burgonya & krumpli"},
    {"Gebäude (s)", "épület & ház"},
    {"Haus (s)", "ház & otthon"},
    {"// mit der Tür ins Haus fallen", "ajtóstul ront a házba //"},
    {"z.B. (zum Beispiel)", "/röv./ például & pl."},
    {"Kartoffel (e)", "burgonya & krumpli"},
    {"Kartoffel (e)", "burgonya (növény)"},
    {"Dotter (r)(s)", "tojássárgája"},
    {"Arsch (r)", "/durva/ segg"},
    {"derjenige", "az (aki & amely)"},
    {"statt +G", "vki/vmi helyett"},
};

const ExportArticle* Find(const std::vector<ExportArticle>& articles, const std::string& word) {
  const auto at = std::find_if(articles.begin(), articles.end(),
                               [&](const ExportArticle& a) { return a.headword == word; });
  return at == articles.end() ? nullptr : &*at;
}

// The article of each case's headword, with the case's forms and lines.
struct ArticleCase {
  const char* headword;
  std::vector<std::string> forms;
  std::vector<Line> lines;
};

template <std::size_t N>
void ExpectArticles(const std::vector<ExportArticle>& articles, const ArticleCase (&cases)[N]) {
  for (const ArticleCase& c : cases) {
    SCOPED_TRACE(c.headword);
    const ExportArticle* article = Find(articles, c.headword);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->forms, c.forms);
    EXPECT_EQ(article->lines, c.lines);
  }
}

TEST(ExportArticles, AGermanArticleHoldsTheEntriesOfItsHeadword) {
  const std::vector<ExportArticle> articles = GermanArticles(kEntries);
  const ArticleCase cases[] = {
      {"abgeben",
       {"abgeben s. +mit+D"},
       {{"abgeben", "lead & átad"}, {"abgeben s. +mit+D", "foglalkozik vmivel"}}},
      {"Bank", {"Bank (e)"}, {{"Bank (e)", "pad"}, {"Bank (e)", "bank & pénzintézet"}}},
      {"brach", {}, {{"brach", "ld. brechen"}}},
      {"mit der Tür ins Haus fallen",
       {"// mit der Tür ins Haus fallen"},
       {{"// mit der Tür ins Haus fallen", "ajtóstul ront a házba //"}}},
      {"z.B.", {"z.B. (zum Beispiel)"}, {{"z.B. (zum Beispiel)", "/röv./ például & pl."}}},
      {"Dotter", {"Dotter (r)(s)"}, {{"Dotter (r)(s)", "tojássárgája"}}},
  };
  ExpectArticles(articles, cases);
  // One article a headword, in the order of the first entries.
  EXPECT_EQ(articles.size(), 13u);
  EXPECT_EQ(articles.front().headword, "abgeben");
  EXPECT_EQ(Find(articles, "Bank")->Text(), "Bank (e)\tpad\nBank (e)\tbank & pénzintézet\n");
}

TEST(ExportArticles, TheReverseHeadwordsComeFromTheMeanings) {
  const std::vector<ExportArticle> articles = HungarianArticles(kEntries);
  const ArticleCase cases[] = {
      {"ház", {}, {{"Gebäude (s)", ""}, {"Haus (s)", ""}}},
      // The valency is the explanation: the whole meaning is shown.
      {"foglalkozik", {"foglalkozik vmivel"}, {{"abgeben s. +mit+D", "foglalkozik vmivel"}}},
      // Labels go along; a German entry giving a meaning twice is listed once.
      {"burgonya",
       {"burgonya (növény)"},
       {{"Erdapfel (r)", "/osztr./"},
        {"Kartoffel (e)", ""},
        {"Kartoffel (e)", "burgonya (növény)"}}},
      {"ajtóstul ront a házba", {}, {{"// mit der Tür ins Haus fallen", ""}}},
      // The abbreviation's mark is not a meaning.
      {"például", {}, {{"z.B. (zum Beispiel)", ""}}},
      {"pénzintézet", {}, {{"Bank (e)", ""}}},
      {"segg", {}, {{"Arsch (r)", "/durva/"}}},
      {"az", {"az (aki & amely)"}, {{"derjenige", "az (aki & amely)"}}},
      {"helyett", {"vki/vmi helyett"}, {{"statt +G", "vki/vmi helyett"}}},
  };
  ExpectArticles(articles, cases);
  // A verb form has no meaning to give.
  EXPECT_EQ(Find(articles, "ld. brechen"), nullptr);
  EXPECT_EQ(Find(articles, "brechen"), nullptr);
  EXPECT_EQ(Find(articles, "/röv./ például"), nullptr);
  // No headword is left with a mark, a bracket or a valency word.
  for (const ExportArticle& article : articles) {
    SCOPED_TRACE(article.headword);
    EXPECT_EQ(article.headword.find_first_of("/()&"), std::string::npos);
    EXPECT_FALSE(article.headword.starts_with("vk") || article.headword.starts_with("vm"));
  }
}

TEST(ExportOrder, StarDictComparesAsciiLettersWithoutCaseThenBytes) {
  // Each before the next.
  // Only A-Z are folded (to a-z, so "[" comes before them), the rest are
  // bytes: "Ä" before "ä".
  const std::vector<std::string> sorted = {"",      "[x]",     "a",      "A b", "Ab",
                                           "ab",    "abc",     "Abend",  "Z",   "zu",
                                           "Ärger", "Überall", "ärgern", "über"};
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    SCOPED_TRACE(sorted[i] + " < " + sorted[i + 1]);
    EXPECT_LT(StarDictCompare(sorted[i], sorted[i + 1]), 0);
    EXPECT_GT(StarDictCompare(sorted[i + 1], sorted[i]), 0);
  }
  EXPECT_EQ(StarDictCompare("Haus", "Haus"), 0);
}

TEST(ExportOrder, DictdWordsAreInSmallLetters) {
  EXPECT_EQ(DictdWord("Haus (s)"), "haus (s)");
  EXPECT_EQ(DictdWord("ÄUSSERUNG"), "äusserung");
  EXPECT_EQ(DictdWord("ŐSZ Ű"), "ősz ű");
  EXPECT_EQ(DictdWord("z.B."), "z.b.");
}

}  // namespace
}  // namespace szotar::exporter
