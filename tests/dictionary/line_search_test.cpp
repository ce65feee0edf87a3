// The -i/-a search of runs as they were read: where the AVX2 loop compares
// the unfolded bytes through the fold, it must find the lines that the
// matcher finds line by line, with the case and accent variants at every
// place around the vector and chunk edges, at a run's very end, in long
// lines and next to slack that would match.
#include "dictionary/line_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/block_search.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_rule.h"
#include "files/text_file.h"
#include "support/cwi_text.h"

namespace szotar {
namespace {

// A test text in CWI-2, its control bytes (line ends) as they are.
std::string Cwi(std::string_view utf8) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = 0; at <= utf8.size(); ++at) {
    if (at < utf8.size() && static_cast<unsigned char>(utf8[at]) >= 0x20) continue;
    out += test_support::Cwi(utf8.substr(from, at - from));
    if (at < utf8.size()) out += utf8[at];
    from = at + 1;
  }
  return out;
}

// The lines of a run (a carriage return, with one line feed after it, ends
// each) that the matcher finds in their first 255 characters.
std::vector<std::string> Expected(std::string_view run, const LineMatcher& matcher) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < run.size();) {
    std::size_t cr = run.find('\r', at);
    if (cr == std::string_view::npos) cr = run.size();
    const std::string_view line = run.substr(at, std::min(cr - at, kMaxLineLength));
    if (matcher.Find(line)) lines.emplace_back(line);
    at = cr + 1;
    if (at < run.size() && run[at] == '\n') ++at;
  }
  return lines;
}

struct Searched {
  std::vector<std::string> lines;
  std::int64_t counted = 0;
};

// The run copied with `slack_byte` in every byte the search may read past
// its end, searched and counted.
Searched Search(const LineSearch& search, std::string_view run, char slack_byte) {
  std::string bytes(run);
  bytes.append(kReadSlack, slack_byte);
  const std::string_view owned(bytes.data(), run.size());
  std::string scratch;
  Searched out;
  const PatternBatch::Handler keep = [&](std::span<const SearchHit> hits) {
    for (const SearchHit& hit : hits) out.lines.emplace_back(hit.text);
    return ScanControl::kContinue;
  };
  PatternBatch hits(keep);
  search.Scan(owned, scratch, hits);
  hits.Hand();
  out.counted = search.Count(owned, scratch);
  return out;
}

struct Case {
  const char* query;  // UTF-8
  MatchOptions options;
  const char* variants;  // UTF-8 spellings the lines hold, one per line
};

constexpr MatchOptions kCase{true, false, false}, kAccents{false, true, false},
    kBoth{true, true, false}, kWholeWord{true, false, true};

const Case kCases[] = {
    {"sternwarte", kCase, "STERNWARTE|Sternwarte|sTeRnWaRtE|sternwart|sternwarte"},
    {"sternwarte", kBoth, "STERNWÄRTE|Sternwárte|STERNWARTÉ|sternwarte|ßternwarte"},
    {"stern", kAccents, "Stérn|stérn|STERN|Stern|ßtern"},
    {"straße", kBoth, "STRASSE|Strasse|straße|STRAßE|strase"},
    {"haus", kCase, "HAUS|Haus|hAuS|hxus|haxs|haux"},
    {"e", kCase, "E|e|é|x"},
    {"ét", kAccents, "et|Et|ét|Ét|ÉT|eT"},
    {"szó", kBoth, "SZÓ|szo|Szö|sző|sz"},
    {"\nx", kCase, "\nX|\nx|x"},
    {"ab", kWholeWord, "AB|ab|xab|abx|Ab"},
};

// Each variant at every place of a line that starts a run, the run ending
// right after it or after a line end, so that it falls on each side of the
// 32- and 64-byte edges and at the run's end.
TEST(LineSearch, FindsFoldedVariantsAtEveryPlace) {
  for (const Case& test : kCases) {
    const LineMatcher matcher(Cwi(test.query), test.options);
    const LineSearch search(matcher, false);
    std::vector<std::string> variants;
    for (std::string_view rest = test.variants; !rest.empty();) {
      const std::size_t bar = std::min(rest.find('|'), rest.size());
      variants.push_back(Cwi(rest.substr(0, bar)));
      rest.remove_prefix(std::min(bar + 1, rest.size()));
    }
    for (const std::string& variant : variants) {
      for (std::size_t place = 0; place < 140; ++place) {
        for (const char* after : {"", "\r", "\r\nyy\r", "yy"}) {
          const std::string run = std::string(place, 'y') + variant + after;
          const std::vector<std::string> expected = Expected(run, matcher);
          for (const char slack : {'y', '\r', static_cast<char>(Cwi(test.query)[0])}) {
            const Searched got = Search(search, run, slack);
            ASSERT_EQ(got.lines, expected)
                << test.query << " in '" << CwiToUtf8(run) << "', slack " << int{slack};
            ASSERT_EQ(got.counted, static_cast<std::int64_t>(expected.size()))
                << test.query << " in '" << CwiToUtf8(run) << "'";
          }
        }
      }
    }
  }
}

// Random runs of the variants' letters with long lines, where whole chunks
// without a candidate are passed over and an occurrence past a line's 255th
// character must not count.
TEST(LineSearch, AgreesWithTheMatcherOnRandomRuns) {
  std::mt19937 random(7);
  const std::string alphabet = Cwi("sStTeEéÉëèrRnNwWaAáÄäßzZóÓöőyyyyyyyyyyyyyyyy  \r\r\r\n");
  for (const Case& test : kCases) {
    const LineMatcher matcher(Cwi(test.query), test.options);
    const LineSearch search(matcher, false);
    const LineSearch locating(matcher, true);
    for (int round = 0; round < 40; ++round) {
      std::string run;
      const int length = std::uniform_int_distribution<int>(0, 4000)(random);
      for (int i = 0; i < length; ++i) {
        if (random() % 400 == 0) run += std::string(240 + random() % 40, 'y');
        if (random() % 50 == 0) run += Cwi(test.query);
        run += alphabet[random() % alphabet.size()];
      }
      const std::vector<std::string> expected = Expected(run, matcher);
      for (const LineSearch* each : {&search, &locating}) {
        const Searched got = Search(*each, run, alphabet[random() % alphabet.size()]);
        ASSERT_EQ(got.lines, expected) << test.query << ", round " << round;
        ASSERT_EQ(got.counted, static_cast<std::int64_t>(expected.size()))
            << test.query << ", round " << round;
      }
    }
  }
}

// Where the processor has AVX2, the usual -i and -ia queries are searched
// on the run itself; a query whose letters have too many accented forms
// to compare at once falls back to a folded copy, and finds the same.
TEST(LineSearch, ReadsUnfoldedRunsWhereTheVectorLoopTakesTheQuery) {
  const std::string query = Cwi("sternwarte");
  const LineMatcher either_case(query, kCase);
  const BlockSearch fused(either_case.probe(), either_case.probe_capitalised(),
                          &either_case.fold().table());
  const BlockSearch plain(query, CapitaliseFirst(query));
  if (plain.ReadsUnfolded()) FAIL() << "a search without a fold reads as it is";
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  EXPECT_TRUE(fused.ReadsUnfolded());
  const LineMatcher vowels(Cwi("ae"), kBoth);  // a and e have more forms than the loop takes
  const BlockSearch wide(vowels.probe(), vowels.probe_capitalised(), &vowels.fold().table());
  EXPECT_FALSE(wide.ReadsUnfolded());
  const std::string run = Cwi("Ää\rÁé\rAE\rxx");
  EXPECT_EQ(Search(LineSearch(vowels, false), run, 'a').lines, Expected(run, vowels));
}

}  // namespace
}  // namespace szotar
