// The look-up's options against a small dictionary whose hits are written
// out here: case and accents ignored, whole words, ranking, the formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/lookup_command.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

using test_support::ReadBack;

struct Outcome {
  int status;
  std::string out;
};

Outcome Lookup(const std::filesystem::path& dir, const std::string& text,
               const LookupOptions& options, bool colour = false, bool count = false) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunLookupCommand(dir, text, count, out, err, colour, options);
  Outcome run{status, ReadBack(out)};
  EXPECT_EQ(ReadBack(err), "");
  std::fclose(out);
  std::fclose(err);
  return run;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

const char* const kArztin = "Ärztin (e)         orvosnő";
const char* const kArgern = "ärgern             bosszant";
const char* const kBuch = "Buch (s)           könyv";
const char* const kBucherei = "Bücherei (e)       könyvtár";
const char* const kDass = "daß                hogy";
const char* const kDasselbe = "dasselbe           ugyanaz";
const char* const kGehen = "gehen              megy & jár";
const char* const kGehenCaps = "GEHEN              MEGY";
const char* const kHaus = "Haus (s)           ház";
const char* const kHausaufgabe = "Hausaufgabe (e)    házi feladat";
const char* const kNachHause = "nach Hause         haza";
const char* const kSchloss = "Schloß (s)         kastély & zár";
const char* const kSchoen = "schön              szép";
const char* const kStrasse = "Straße (e)         utca";

class LookupMatching : public ::testing::Test {
 protected:
  LookupMatching() {
    dictionary_.Write("a01.txt", {kArztin, kArgern});
    dictionary_.Write("b01.txt", {kBuch, kBucherei});
    dictionary_.Write("d01.txt", {kDass, kDasselbe});
    dictionary_.Write("g01.txt", {kGehen, kGehenCaps});
    dictionary_.Write("h01.txt", {kHaus, kHausaufgabe, kNachHause});
    dictionary_.Write("s01.txt", {kSchloss, kSchoen, kStrasse});
  }
  test_support::DictionaryDir dictionary_;
};

LookupOptions With(const char* flags) {
  LookupOptions options;
  for (const char* f = flags; *f != 0; ++f) {
    if (*f == 'i') options.match.ignore_case = true;
    if (*f == 'a') options.match.ignore_accents = true;
    if (*f == 'w') options.match.whole_word = true;
  }
  return options;
}

TEST_F(LookupMatching, EachOptionFindsWhatALearnerMeans) {
  const struct {
    const char* query;
    const char* flags;
    std::vector<std::string> hits;
  } cases[] = {
      // Without options: the query or its first letter in capitals.
      {"gehen", "", {kGehen}},
      {"GEHEN", "", {kGehenCaps}},
      {"ärztin", "", {}},
      {"haus", "", {kHaus, kHausaufgabe, kNachHause}},
      {"dass", "", {kDasselbe}},
      // -i: every letter's capital and small form.
      {"gehen", "i", {kGehen, kGehenCaps}},
      {"Gehen", "i", {kGehen, kGehenCaps}},
      {"ärztin", "i", {kArztin}},
      {"ÄRGERN", "i", {kArgern}},
      {"HÁZ", "i", {kHaus, kHausaufgabe}},
      // -a: accents, and ß as ss; the first letter's capital still found.
      {"ärztin", "a", {kArztin}},
      {"arztin", "a", {kArztin}},
      {"szep", "a", {kSchoen}},
      {"konyv", "a", {kBuch, kBucherei}},
      {"dass", "a", {kDass, kDasselbe}},
      {"daß", "a", {kDass, kDasselbe}},
      {"Schloss", "a", {kSchloss}},
      {"schloss", "a", {kSchloss}},
      {"Strasse", "a", {kStrasse}},
      {"STRASSE", "a", {}},
      {"ß", "a", {kArgern, kDass, kDasselbe, kSchloss, kStrasse}},  // bosszant has ss
      {"haz", "a", {kHaus, kHausaufgabe, kNachHause}},
      // -ia both.
      {"STRASSE", "ia", {kStrasse}},
      {"BUCHEREI", "ia", {kBucherei}},
      // -w: no letter right before or after.
      {"haus", "w", {kHaus}},
      {"ház", "w", {kHaus}},
      {"könyv", "w", {kBuch}},
      {"konyv", "aw", {kBuch}},
      {"dass", "aw", {kDass}},
      {"das", "aw", {}},
      {"HAUSE", "iw", {kNachHause}},
      {"e)", "w", {kArztin, kBucherei, kHausaufgabe, kStrasse}},
  };
  for (const auto& c : cases) {
    const Outcome run = Lookup(dictionary_.dir(), c.query, With(c.flags));
    EXPECT_EQ(run.out, Lines(c.hits)) << c.query << " -" << c.flags;
    EXPECT_EQ(run.status, c.hits.empty() ? 1 : 0) << c.query << " -" << c.flags;
    const Outcome count = Lookup(dictionary_.dir(), c.query, With(c.flags), false, true);
    EXPECT_EQ(count.out, std::to_string(c.hits.size()) + "\n") << c.query << " -" << c.flags;
  }
}

TEST_F(LookupMatching, TheHighlightCoversWhatMatchedInTheOriginalText) {
  const std::string on = "\x1b[01;31m\x1b[K", off = "\x1b[m\x1b[K";
  EXPECT_EQ(Lookup(dictionary_.dir(), "konyv", With("a"), true).out,
            Lines({"Buch (s)           " + on + "könyv" + off,
                   "Bücherei (e)       " + on + "könyv" + off + "tár"}));
  // A ß matched in half: the whole ß is shown.
  EXPECT_EQ(Lookup(dictionary_.dir(), "das", With("a"), true).out,
            Lines({on + "daß" + off + "                hogy",
                   on + "das" + off + "selbe           ugyanaz"}));
  EXPECT_EQ(Lookup(dictionary_.dir(), "GEHEN", With("iw"), true).out,
            Lines({on + "gehen" + off + "              megy & jár",
                   on + "GEHEN" + off + "              MEGY"}));
}

TEST_F(LookupMatching, MaxPrintsTheFirstHitsAndCountStillCountsAll) {
  LookupOptions options = With("");
  options.max = 2;
  EXPECT_EQ(Lookup(dictionary_.dir(), "haus", options).out, Lines({kHaus, kHausaufgabe}));
  EXPECT_EQ(Lookup(dictionary_.dir(), "haus", options, false, true).out, "3\n");
  options.max = 0;
  EXPECT_EQ(Lookup(dictionary_.dir(), "haus", options).status, 1);
}

TEST_F(LookupMatching, TsvAndJsonGiveTheParts) {
  LookupOptions options = With("a");
  options.format = OutputFormat::kTsv;
  EXPECT_EQ(Lookup(dictionary_.dir(), "haz", options).out,
            "Haus (s)\tház\nHausaufgabe (e)\tházi feladat\nnach Hause\thaza\n");
  options.format = OutputFormat::kJson;
  options.max = 2;
  EXPECT_EQ(Lookup(dictionary_.dir(), "fela", options).out,
            R"j({"file":"h01.txt","line":2,"german":"Hausaufgabe (e)","hungarian":"házi feladat",)j"
            R"j("text":"Hausaufgabe (e)    házi feladat","match":{"start":24,"length":4},)j"
            R"j("headword":"Hausaufgabe","gender":["die"],"plural_only":false,"reflexive":false,)j"
            R"j("valency":[],"expression":false,"abbreviation":null,"see":null,)j"
            R"j("senses":["házi feladat"],"labels":[]})j"
            "\n");
  // Quotes and backslashes escaped; a control code of the data as its glyph.
  dictionary_.WriteRaw("q01.txt", "say \"x\\y\"  mond \x01\r\n");
  EXPECT_EQ(Lookup(dictionary_.dir(), "say", options).out,
            R"j({"file":"q01.txt","line":1,"german":"say \"x\\y\"","hungarian":"mond ☺",)j"
            R"j("text":"say \"x\\y\"  mond ☺","match":{"start":0,"length":3},)j"
            R"j("headword":"say \"x\\y\"","gender":[],"plural_only":false,"reflexive":false,)j"
            R"j("valency":[],"expression":false,"abbreviation":null,"see":null,)j"
            R"j("senses":["mond ☺"],"labels":[]})j"
            "\n");
}

// Ranked: the headword, a Hungarian meaning, the headword's start, a whole
// word, the rest; file order within each.
TEST(LookupRanking, TheHeadwordComesFirst) {
  test_support::DictionaryDir dictionary;
  dictionary.Write("a01.txt", {"Bauernhaus (s)     parasztház"});
  dictionary.Write("a02.txt", {"außer Haus         házon kívül"});
  dictionary.Write("h01.txt", {"Hausfrau (e)       háziasszony"});
  dictionary.Write("h02.txt", {"Haus (s)           ház & otthon"});
  dictionary.Write("k01.txt", {"Kuppel (e)         ház teteje"});
  dictionary.Write("z01.txt", {"zu Hause           otthon", "Zuhause (s)        otthon"});
  dictionary.Write("z02.txt", {"sich aufhalten s. +in+D  tartózkodik"});
  LookupOptions ranked;
  ranked.rank = true;
  const struct {
    const char* query;
    const char* flags;
    std::vector<std::string> order;
  } cases[] = {
      {"haus",
       "",
       {"Haus (s)           ház & otthon", "Hausfrau (e)       háziasszony",
        "außer Haus         házon kívül", "Bauernhaus (s)     parasztház",
        "zu Hause           otthon", "Zuhause (s)        otthon"}},
      {"ház",
       "",
       {"Haus (s)           ház & otthon", "Kuppel (e)         ház teteje",
        "Bauernhaus (s)     parasztház", "außer Haus         házon kívül",
        "Hausfrau (e)       háziasszony"}},
      {"otthon",
       "",
       {"Haus (s)           ház & otthon", "zu Hause           otthon",
        "Zuhause (s)        otthon"}},
      {"zuhause", "i", {"Zuhause (s)        otthon"}},
      {"aufhalten", "", {"sich aufhalten s. +in+D  tartózkodik"}},
      {"haz", "aw", {"Haus (s)           ház & otthon", "Kuppel (e)         ház teteje"}},
  };
  for (const auto& c : cases) {
    LookupOptions options = With(c.flags);
    options.rank = true;
    EXPECT_EQ(Lookup(dictionary.dir(), c.query, options).out, Lines(c.order)) << c.query;
    options.max = 2;
    const std::vector<std::string> best(c.order.begin(),
                                        c.order.begin() + std::min<std::size_t>(2, c.order.size()));
    EXPECT_EQ(Lookup(dictionary.dir(), c.query, options).out, Lines(best)) << c.query << " -m 2";
  }
}

}  // namespace
}  // namespace szotar
