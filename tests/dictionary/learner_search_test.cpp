// The steps of a learner's search on a few lines: the ld. step, headword
// forms kept only on their own lines, and the nearest words' lines.
#include "dictionary/learner_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/search_runner.h"
#include "dictionary/stemmer.h"
#include "support/cwi_text.h"
#include "support/dictionary_dir.h"

namespace szotar {
namespace {

using test_support::Cwi;
using Lines = std::vector<std::string>;

// A dictionary in memory, searched as the real search does: each line once,
// named by the first pattern that matches it.
RunSearch Over(const Lines& lines, int* searches = nullptr) {
  return [&lines, searches](std::span<const LineMatcher> patterns, const PatternVisitor& visit,
                            const RunDigest* digest) {
    if (searches != nullptr) ++*searches;
    if (digest != nullptr) {  // all the lines as one piece
      std::string run, digested;
      for (const std::string& line : lines) run += line + "\r\n";
      (*digest)(run, digested);
      return digested.empty() || visit(digested, -1, {}) != ScanControl::kStop;
    }
    for (const std::string& line : lines)
      for (std::size_t p = 0; p < patterns.size(); ++p)
        if (const auto match = patterns[p].Find(line)) {
          if (visit(line, static_cast<int>(p), *match) == ScanControl::kStop) return false;
          break;
        }
    return true;
  };
}

// What the main search brings: each kept line with what found it.
std::vector<std::pair<std::string, std::string>> MainSearch(const LearnerSearch& search,
                                                            const Lines& lines) {
  std::vector<std::pair<std::string, std::string>> found;
  Over(lines)(
      search.matchers(),
      [&](std::string_view line, int pattern, LineMatch) {
        if (search.Keeps(pattern, line))
          found.emplace_back(line, search.patterns()[static_cast<std::size_t>(pattern)].via);
        return ScanControl::kContinue;
      },
      nullptr);
  return found;
}

const Stemmer& Installed() {
  static const Stemmer stemmer = Stemmer::Load("");
  return stemmer;
}

const Lines kVerbs = {
    "entging             ld. entgehen",  "gehen               megy",
    "gehen +zu+D         elmegy vkihez", "ging                ld. gehen",
    "vorgehen            előre megy",    "zu Fuß gehen        gyalog megy",
};

TEST(LearnerSearch, BringsTheHeadwordThatAnLdLinePointsToOnce) {
  LearnerSearch search("ging", LearnerOptions{{}, &Installed(), false});
  int searches = 0;
  EXPECT_TRUE(search.FollowLdLines(Over(kVerbs, &searches)));
  EXPECT_EQ(searches, 1);
  using Found = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(MainSearch(search, kVerbs), (Found{
                                            {Cwi("entging             ld. entgehen"), ""},
                                            {"gehen               megy", "gehen"},
                                            {"gehen +zu+D         elmegy vkihez", "gehen"},
                                            {"ging                ld. gehen", ""},
                                        }));
}

TEST(LearnerSearch, WithoutStemsHasNoLdStepAndOnlyTheQuery) {
  LearnerSearch search("ging", LearnerOptions{});
  int searches = 0;
  EXPECT_TRUE(search.FollowLdLines(Over(kVerbs, &searches)));
  EXPECT_EQ(searches, 0);
  EXPECT_EQ(search.patterns().size(), 1u);
}

TEST(LearnerSearch, KeepsARuleFormOnlyWhereItIsAHeadword) {
  const Lines lines = {Cwi("Mann (r)            férfi"), Cwi("Mann (r)            férj"),
                       Cwi("der Mann von Welt   világfi"), Cwi("Männer (Pl.)        férfiak")};
  LearnerSearch search(Cwi("Männer"), LearnerOptions{{}, &Installed(), false});
  ASSERT_TRUE(search.FollowLdLines(Over(lines)));
  const auto found = MainSearch(search, lines);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].first, lines[0]);
  EXPECT_EQ(found[0].second, "Mann");
  EXPECT_EQ(found[1].first, lines[1]);
  EXPECT_EQ(found[2].first, lines[3]);
  EXPECT_EQ(found[2].second, "");
}

TEST(LearnerSearch, FindsTheNearestWordsAndTheirLines) {
  const Lines lines = {Cwi("Hase (r)            nyúl"), Cwi("Hast (e)            sietség"),
                       Cwi("Haus (s)            ház"), Cwi("Hausarbeit (e)      házimunka"),
                       Cwi("nach Haus           haza")};
  const LearnerSearch search("Hasu", LearnerOptions{{}, nullptr, true});
  const std::vector<std::string> nearest = search.FindNearest(Over(lines));
  EXPECT_EQ(nearest, (std::vector<std::string>{"Haus", "Hase", "Hast"}));
  const auto matchers = search.NearestMatchers(nearest);
  std::vector<std::pair<std::size_t, std::string>> listed;
  Over(lines)(
      matchers,
      [&](std::string_view line, int, LineMatch) {
        if (const auto word = search.NearestOf(line, nearest)) listed.emplace_back(*word, line);
        return ScanControl::kContinue;
      },
      nullptr);
  // "nach Haus" has Haus as a word, but neither as headword nor meaning.
  EXPECT_EQ(listed, (std::vector<std::pair<std::size_t, std::string>>{
                        {1, lines[0]}, {2, lines[1]}, {0, lines[2]}}));
}

TEST(LearnerSearch, WeighsNoWordBehindACtrlZ) {
  // The screens' search: the word one edit away stands after a Ctrl-Z, so
  // it is never read, and the one two edits away before it is the nearest.
  test_support::DictionaryDir dictionary;
  dictionary.WriteRaw("a01.txt", Cwi("Haßus  x") + "\r\n\x1a\r\n" + Cwi("Haßué  y") + "\r\n");
  const LearnerSearch search(Cwi("hhaßué"), LearnerOptions{{}, nullptr, true});
  for (const int threads : {1, 3}) {
    std::optional<FileFailure> failure;
    EXPECT_EQ(search.FindNearest(SearchRunner({dictionary.dir()}, threads, &failure)),
              Lines{Cwi("Haßus")})
        << threads << " threads";
    EXPECT_FALSE(failure);
  }
}

}  // namespace
}  // namespace szotar
