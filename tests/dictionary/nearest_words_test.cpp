// The nearest words to a query that found nothing: the distance, the slips
// tried first, the tie order, and memory kept to the best candidates.
#include "dictionary/nearest_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::Cwi;
using Words = std::vector<std::string>;

// Numbers below a bound, the same on every run so that a failure repeats.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : seed_(seed) {}
  std::uint32_t operator()(std::uint32_t below) {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) % below;
  }

 private:
  std::uint32_t seed_;
};

TEST(EditDistance, CountsASwappedPairAsOneEdit) {
  const struct {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {
      {"Hasu", "Haus", 1},
      {"Hasu", "Hase", 1},
      {"Hasu", "Hast", 1},
      {"Haus", "Haus", 0},
      {"Schmeterling", "Schmetterling", 1},
      {"ab", "ba", 1},
      {"Hsua", "Haus", 2},
      {"abc", "", 3},
      {"Fruhling", "Frühling", 1},
      {"Hund", "Katze", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditDistance(Cwi(c.a), Cwi(c.b), 2), std::min(c.distance, 3)) << c.a << " " << c.b;
}

TEST(EditDistance, TellsSlipsFromOtherEdits) {
  EXPECT_TRUE(IsSlip("Hasu", "Haus", 1));
  EXPECT_FALSE(IsSlip("Hasu", "Hase", 1));
  EXPECT_TRUE(IsSlip("Schmeterling", "Schmetterling", 1));
  EXPECT_TRUE(IsSlip("Schmetterling", "Schmeterling", 1));
  EXPECT_TRUE(IsSlip("Shcmeterling", "Schmetterling", 2));
  EXPECT_FALSE(IsSlip("Hasu", "Hast", 1));
}

// Lines as the dictionary writes them: the German part, a gap, the meanings.
void OfferAll(NearestWords& nearest, std::initializer_list<const char*> lines) {
  for (const char* line : lines) nearest.OfferLine(Cwi(line));
}

TEST(NearestWords, PutsTheSlipFirstThenTheFirstLetterThenMoreLinesThenTheAlphabet) {
  NearestWords nearest(Cwi("Hasu"));
  OfferAll(nearest, {"Hase (r)      nyúl", "Hast (e)      sietség", "Haus (s)      ház",
                     "Maus (e)      egér", "Hast (e)      kapkodás", "Bau (r)       épület",
                     "Hausarbeit (e)  házimunka"});
  // Haus by its slip; then Hast (two lines) before Hase; Maus differs in
  // its first letter. Bau is two edits away and the nearest are one away.
  EXPECT_EQ(nearest.Best(), (Words{"Haus", "Hast", "Hase"}));
}

TEST(NearestWords, BreaksEachTieByTheNextRuleOnly) {
  // All one edit from Hasu, met in an order that none of the rules gives:
  // each pair below differs in one rule, the others pointing the other way.
  NearestWords nearest("Hasu", MatchOptions{}, 10);
  OfferAll(nearest, {"Basu          b", "Hasb          b", "Hasx          x", "Hasx (r)      y",
                     "Hasa          a", "Hassu         s", "Hasx (e)      z", "Abasu         w"});
  // Hassu: a doubled letter, before the words of more lines. Hasx: three
  // lines, before Hasa although later in the alphabet. Hasa before Hasb by
  // the alphabet. Basu: its first letter differs, so after every H word
  // although before them in the alphabet. Abasu is two edits away.
  EXPECT_EQ(nearest.Best(), (Words{"Hassu", "Hasx", "Hasa", "Hasb", "Basu"}));
}

TEST(NearestWords, WeighsHungarianMeaningsAndFoldsAsTheOptionsSay) {
  NearestWords plain(Cwi("szep"));
  OfferAll(plain, {"schön         szép & csinos", "Sepp          Józsi"});
  EXPECT_EQ(plain.Best(), (Words{Cwi("szép")}));

  NearestWords accents(Cwi("szepp"), MatchOptions{false, true, false});
  OfferAll(accents, {"schön         szép & csinos", "Wald          erdő"});
  EXPECT_EQ(accents.Best(), (Words{Cwi("szép")}));
}

TEST(NearestWords, IgnoresTheFirstLettersCaseAndTheQueryItself) {
  NearestWords nearest(Cwi("hasu"));
  OfferAll(nearest, {"Haus (s)      ház", "hasu          nincs"});
  EXPECT_EQ(nearest.Best(), (Words{"Haus"}));
}

TEST(NearestWords, FindsALongWordWhoseBytesDifferOnlyByFoldingOrItsFirstLetter) {
  // Two letters the query lacks, and the rest only equal once folded or
  // raised: a line passed over on its bytes would lose these.
  const MatchOptions any_case{true, false, false};
  const MatchOptions accents{false, true, false};
  const struct {
    const char* query;
    MatchOptions options;
    const char* line;
    const char* word;
  } cases[] = {
      {"Sternwarte", {}, "Stxrnwyrte   csillag", "Stxrnwyrte"},
      {"sternwarte", {}, "Sternwyrtx (e)   csillag", "Sternwyrtx"},
      {"sternwarte", any_case, "STERNWARTX   csillag", "STERNWARTX"},
      {"oroklodes", accents, "Erbschaft (e)   öröklődésx", "öröklődésx"},
      {"Sternwarte", accents, "Stérnwärtex   csillag", "Stérnwärtex"},
      {"csilagvizsgalo", accents, "Sternwarte (e)   csillagvizsgáló", "csillagvizsgáló"},
  };
  for (const auto& c : cases) {
    NearestWords nearest(Cwi(c.query), c.options);
    OfferAll(nearest, {c.line, "Wald (r)      erdő & rengeteg"});
    EXPECT_EQ(nearest.Best(), (Words{Cwi(c.word)})) << c.query;
    NearestWords digested(Cwi(c.query), c.options);
    std::string digest;
    EXPECT_TRUE(digested.DigestLine(Cwi(c.line), digest)) << c.query;
  }
}

TEST(NearestWords, GivesNothingBeyondTwoEdits) {
  NearestWords nearest(Cwi("Schmetterling"));
  OfferAll(nearest, {"Schmetter     semmi", "Hund (r)      kutya"});
  EXPECT_TRUE(nearest.Best().empty());
  NearestWords two(Cwi("Schmeterlinng"));
  OfferAll(two, {"Schmetterling (r)  lepke"});
  EXPECT_EQ(two.Best(), (Words{"Schmetterling"}));
}

TEST(NearestWords, KeepsTheBestAmongManyCandidates) {
  // Thousands of words two edits away, then one a single edit away: memory
  // stays with the best, and the nearest wins.
  NearestWords nearest("abcdef");
  for (int i = 0; i < 5000; ++i) {
    std::string word = "abcdef";
    word[static_cast<std::size_t>(i % 3)] = static_cast<char>('g' + (i / 3) % 20);
    word[5] = static_cast<char>('g' + (i / 60) % 20);
    nearest.Offer(word);
  }
  nearest.Offer("abcdeg");
  EXPECT_EQ(nearest.Best().front(), "abcdeg");
}

}  // namespace
}  // namespace szotar

namespace szotar {
namespace {

TEST(NearestWords, GivesTheSameThroughDigestsAsLineByLine) {
  const std::initializer_list<const char*> lines = {
      "Hase (r)      nyúl",       "Hast (e)      sietség", "Haus (s)      ház",
      "hast          ld. haben",  "Maus (e)      egér",    "Bau (r)       épület",
      "Hausarbeit (e)  házimunka"};
  NearestWords direct(Cwi("Hasu"));
  OfferAll(direct, lines);
  NearestWords digested(Cwi("Hasu"));
  for (const char* line : lines) {
    std::string digest;
    if (digested.DigestLine(Cwi(line), digest)) digested.TakeDigest(digest);
  }
  EXPECT_EQ(digested.Best(), direct.Best());
  std::string none;
  EXPECT_FALSE(digested.DigestLine(Cwi("Wald (r)      erdő"), none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace szotar

namespace szotar {
namespace {

TEST(NearestWords, WeighsEveryWordAtItsOwnDistance) {
  // Many short words of three letters, the nearest chosen against the plain
  // table of edits: the fast comparison must agree with it on every word,
  // swaps, doubled letters and lengths two apart among them.
  Draw next(12345u);
  const auto random_word = [&](std::size_t shortest, std::size_t longest) {
    std::string word(shortest + next(static_cast<std::uint32_t>(longest - shortest + 1)), 'a');
    for (char& c : word) c = static_cast<char>('a' + next(3));
    return word;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string query = "X" + random_word(2, 7);
    NearestWords nearest(query, MatchOptions{}, 1000);
    std::vector<std::string> words;
    for (int i = 0; i < 40; ++i) words.push_back("X" + random_word(0, 9));
    int best = 3;
    for (const std::string& word : words) {
      nearest.Offer(word);
      const int d = EditDistance(query, word, 2);
      if (d > 0) best = std::min(best, d);
    }
    std::set<std::string> expected;
    for (const std::string& word : words)
      if (best <= 2 && EditDistance(query, word, 2) == best) expected.insert(word);
    const Words found = nearest.Best();
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected) << query;
  }
}

}  // namespace
}  // namespace szotar

namespace szotar {
namespace {

TEST(NearestWords, FindsInAPieceEveryWordThatLineByLineFinds) {
  // Near words where the dictionary's marks stand close to them, and one
  // that is near only as the first 255 characters of its line cut it.
  const std::string cut =
      "Wald   " + std::string(235, 'a') + " & " + "Sternwartm" + "qqqq";  // cut after "Sternwartm"
  const std::vector<std::string> lines = {
      "Sternwarta(e)      csillag",
      "// Sternwartb        csillag ver //",
      "Sternwartc s.      a",
      "Sternwartd +A      b",
      "Sternwarte. (Sternwarte)   c",
      "Sternwartn          ld. sehen",
      "Haus (s)      /biz./ Sternwartf",
      "Haus (s)      ház & Sternwartg//",
      "Haus (s)      az (aki & amely) &Sternwarth",
      "Haus (s)      ház&Sternwarti  & kert",
      "Ersternwartk (e)    x & ySternwartl",
      cut,
  };
  NearestWords direct("Sternwarte", MatchOptions{}, 50);
  std::string run;
  for (const std::string& line : lines) {
    direct.OfferLine(line);
    run += line + "\r\n";
  }
  NearestWords digested("Sternwarte", MatchOptions{}, 50);
  std::string digest;
  digested.DigestRun(run, digest);
  digested.TakeDigest(digest);
  EXPECT_EQ(digested.Best(), direct.Best());
  EXPECT_EQ(direct.Best().size(), 11u);  // Sternwarta to Sternwarti (e: "Sternwarte."), m, n
}

}  // namespace
}  // namespace szotar

namespace szotar {
namespace {

std::string DigestOf(const NearestWords& nearest,
                     std::initializer_list<std::pair<const char*, std::uint32_t>> lines) {
  std::string digest;
  for (const auto& [line, index] : lines) nearest.DigestLine(Cwi(line), digest, index);
  return digest;
}

TEST(NearestWords, KeepsTheLinesOfTheWordsInFileOrderEachOnce) {
  NearestWords nearest(Cwi("Hasu"));
  nearest.TakeDigest(
      DigestOf(nearest, {{"Haus (s)      ház", 2}, {"Hase (r)      nyúl & Haus", 5}}),
      DigestPlace{0, 3, 10});
  nearest.TakeDigest(DigestOf(nearest, {{"Hausx         y", 0}, {"Haus (s)      otthon", 1}}),
                     DigestPlace{1, 0, 1});
  const auto lines = nearest.LinesOf(std::vector<std::string>{"Haus", "Hase"});
  ASSERT_TRUE(lines);
  std::vector<std::tuple<int, int, std::int64_t, std::string>> got;
  for (const NearLine& line : *lines)
    got.emplace_back(line.dictionary, line.file, line.number, line.text);
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, std::int64_t, std::string>>{
                     {0, 3, 12, Cwi("Haus (s)      ház")},
                     {0, 3, 15, Cwi("Hase (r)      nyúl & Haus")},
                     {1, 0, 2, Cwi("Haus (s)      otthon")}}));
  EXPECT_FALSE(nearest.LinesOf(std::vector<std::string>{"Hund"}));  // not a candidate
}

TEST(NearestWords, KeepsNoLinesOnceACandidateWasDropped) {
  // More candidates two edits away than are held: one dropped may come back
  // without its first lines, so the lines are looked for again.
  NearestWords nearest("abcdef");
  std::string digest;
  for (std::uint32_t i = 0; i < 600; ++i) {
    std::string word = "abcdef";
    word[i % 3] = static_cast<char>('g' + (i / 3) % 20);
    word[5] = static_cast<char>('g' + (i / 60) % 20);
    nearest.DigestLine(word + "   x", digest, i);
  }
  nearest.TakeDigest(digest);
  const std::vector<std::string> best = nearest.Best();
  ASSERT_FALSE(best.empty());
  EXPECT_FALSE(nearest.LinesOf(best));
}

}  // namespace
}  // namespace szotar

namespace szotar {
namespace {

TEST(NearestWords, PassesOverNoLineOfAShortQueryThatLineByLineWeighs) {
  // Short queries, and words made from them by a few random edits
  // (deletions among them, which leave fewer letters to stray), as
  // headwords and meanings of a run: the quick test of whole runs must keep
  // every line that weighing each line finds a near word in.
  Draw next(4242u);
  const std::string strays = "xyzHa";
  const auto edited = [&](std::string word) {
    for (std::uint32_t edits = next(4); edits > 0 && !word.empty(); --edits) {
      const std::size_t at = next(static_cast<std::uint32_t>(word.size()));
      const char stray = strays[next(static_cast<std::uint32_t>(strays.size()))];
      switch (next(4)) {
        case 0:
          word.erase(at, 1);
          break;
        case 1:
          word.insert(at, 1, stray);
          break;
        case 2:
          word[at] = stray;
          break;
        default:
          if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
      }
    }
    return word.empty() ? std::string("q") : word;
  };
  for (int round = 0; round < 300; ++round) {
    std::string query = "H";
    for (std::uint32_t n = 2 + next(5); n > 0; --n) query += "asuet"[next(5)];
    const MatchOptions options{.ignore_case = next(2) == 0};
    NearestWords direct(query, options, 1000), digested(query, options, 1000);
    // A few pieces of a few lines each, so that the nearest distance is
    // sometimes two and the later pieces are read with the bound lowered.
    for (std::uint32_t pieces = 1 + next(4); pieces > 0; --pieces) {
      std::string run;
      for (std::uint32_t l = next(4); l > 0; --l) {
        const std::string line = edited(query) + " (r)   " + edited(query) + " & " +
                                 edited(std::string(query, 1)) + "/" + edited(query);
        direct.OfferLine(line);
        run += line + "\r\n";
      }
      std::string digest;
      digested.DigestRun(run, digest);
      digested.TakeDigest(digest);
    }
    EXPECT_EQ(digested.Best(), direct.Best()) << query;
  }
}

}  // namespace
}  // namespace szotar
