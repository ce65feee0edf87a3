// Learners' searches on the bundled dictionary: inflected forms, strong
// verbs through their ld. lines, umlauts typed as two letters, typos; each
// must bring the entries written here, named by what found them.
#include "cli/learner_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/lookup_command.h"
#include "support/cwi_text.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

const std::filesystem::path kBundled = std::filesystem::path(SZOTAR_BUNDLED_ROOT) / "szotar/nemet";

struct Result {
  int status;
  std::map<std::string, std::string> via;  // "German\tHungarian" -> what found it
  std::vector<std::string> order;          // the entries as printed
  std::string err;
};

Result Lookup(std::string_view text, LookupOptions options, bool count_only = false) {
  options.format = OutputFormat::kTsv;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Result result{RunLookupCommand(kBundled, text, count_only, out, err, false, options),
                {},
                {},
                test_support::ReadBack(err)};
  std::istringstream lines(test_support::ReadBack(out));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t third = line.rfind('\t');
    const bool has_via = options.stem || options.fuzzy;
    const std::string entry = has_via ? line.substr(0, third) : line;
    result.via[entry] = has_via ? line.substr(third + 1) : "";
    result.order.push_back(entry);
  }
  std::fclose(out);
  std::fclose(err);
  return result;
}

LookupOptions Stem() {
  LookupOptions options;
  options.stem = true;
  return options;
}
LookupOptions StemAnyCase() {
  LookupOptions options = Stem();
  options.match.ignore_case = true;
  return options;
}
LookupOptions Fuzzy() {
  LookupOptions options;
  options.fuzzy = true;
  return options;
}
LookupOptions Accents() {
  LookupOptions options;
  options.match.ignore_accents = true;
  return options;
}

TEST(LearnerLookup, BringsTheEntriesALearnerLooksFor) {
  const struct {
    const char* query;
    LookupOptions options;
    const char* entry;  // German TAB Hungarian, as the dictionary writes it
    const char* via;    // what must have found it ("" for the query itself)
  } cases[] = {
      // Hungarian nouns, verbs and adjectives.
      {"házak", Stem(), "Haus (s)\tház", "ház"},
      {"házban", Stem(), "Haus (s)\tház", "ház"},
      {"kutyát", Stem(), "Hund (r)\tkutya", "kutya"},
      {"láttam", Stem(), "sehen\tlát & néz & megnéz & észrevesz", "lát"},
      {"mentem", Stem(), "gehen\tmegy & jár & gyalogol & elmegy", "megy"},
      {"könyveimet", Stem(), "Buch (s)\tkönyv", "könyv"},
      // German plurals, the umlaut ones by the rules, with their dative.
      {"Häuser", Stem(), "Haus (s)\tház", "Haus"},
      {"Kinder", Stem(), "Kind (s)\tgyerek & gyermek", "Kind"},
      {"Frauen", Stem(), "Frau (e)\tnő & asszony", "Frau"},
      {"Männer", Stem(), "Mann (r)\tférfi", "Mann"},
      {"Bücher", Stem(), "Buch (s)\tkönyv", "Buch"},
      {"Büchern", Stem(), "Buch (s)\tkönyv", "Buch"},
      {"Flüsse", Stem(), "Fluß (r)\tfolyó", "Fluss"},
      // In capitals, case ignored: the rules' forms too.
      {"MÄNNER", StemAnyCase(), "Mann (r)\tférfi", "Mann"},
      {"BÜCHERN", StemAnyCase(), "Buch (s)\tkönyv", "Buch"},
      {"HÄUSER", StemAnyCase(), "Haus (s)\tház", "Haus"},
      // Adjective endings, comparatives and superlatives.
      {"schönen", Stem(), "schön\tszép", "schön"},
      {"länger", Stem(), "lang\thosszú & hosszan", "lang"},
      {"kälteste", Stem(), "kalt\thideg", "kalt"},
      // Verbs: weak forms, participles, separable verbs in a sentence.
      {"machte", Stem(), "machen\tcsinál & tesz & készít & okoz & elvégez", "machen"},
      {"gespielt", Stem(), "spielen\tjátszik & alakít & eljátszik", "spielen"},
      {"eingeladen", Stem(), "einladen\tmeghív & hív", "einladen"},
      {"räumt auf", Stem(), "aufräumen\trendet rak & kitakarít & elrak", "aufräumen"},
      {"lädt ein", Stem(), "einladen\tmeghív & hív", "einladen"},
      // Strong verb forms through their ld. lines.
      {"ging", Stem(), "gehen\tmegy & jár & gyalogol & elmegy", "gehen"},
      {"sprach", Stem(), "sprechen\tbeszél & szól & mond & beszélget", "sprechen"},
      {"gegangen", Stem(), "gehen\tmegy & jár & gyalogol & elmegy", "gehen"},
      // Typos one and two edits away.
      {"Hasu", Fuzzy(), "Haus (s)\tház", "Haus"},
      {"Schmeterling", Fuzzy(), "Schmetterling (r)\tlepke & pillangó", "Schmetterling"},
      {"Schmetreling", Fuzzy(), "Schmetterling (r)\tlepke & pillangó", "Schmetterling"},
      {"Wörtrebch", Fuzzy(), "Wörterbuch (s)\tszótár", "Wörterbuch"},
      // German typed without umlauts.
      {"Fruehling", Accents(), "Frühling (r)\ttavasz", ""},
      {"Woerterbuch", Accents(), "Wörterbuch (s)\tszótár", ""},
      {"schoen", Accents(), "schön\tszép", ""},
  };
  for (const auto& c : cases) {
    const Result result = Lookup(c.query, c.options);
    const auto found = result.via.find(c.entry);
    ASSERT_NE(found, result.via.end()) << c.query << " lacks " << c.entry << "\n" << result.err;
    EXPECT_EQ(found->second, c.via) << c.query << ": " << c.entry;
  }
}

TEST(LearnerLookup, BringsNoLineThatOnlyContainsAStem) {
  const struct {
    const char* query;
    const char* entry;  // an entry that must not come
  } cases[] = {
      // A stem is a whole word: ház, not háziasszony; Kind, not Kindheit.
      {"házak", "Hausfrau (e)\tháziasszony"},
      {"Kinder", "Kindheit (e)\tgyermekkor"},
      // A number is no word to reduce (Hungarian's numerals give 12345: 5).
      {"12345", "Zentner (r)\tfél mázsa (50 kg)"},
      {"1956-ban", "Volksaufstand (r)\tnépfelkelés & forradalom (1956)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lookup(c.query, Stem()).via.count(c.entry), 0u) << c.query << " brought " << c.entry;
}

TEST(LearnerLookup, FollowsOnlyTheLdLineOfTheFormItself) {
  const Result ging = Lookup("ging", Stem());
  // entging is a hit of the query; its ld. line is not followed.
  EXPECT_EQ(ging.via.count("entging\tld. entgehen"), 1u);
  EXPECT_EQ(ging.via.count("entgehen\tentgeht & megmenekül"), 0u);
  for (const auto& [entry, via] : ging.via) EXPECT_NE(via, "entgehen") << entry;
  // Each line once.
  EXPECT_EQ(ging.order.size(), ging.via.size());
}

TEST(LearnerLookup, RanksTheQuerysHitsBeforeTheStems) {
  LookupOptions options = Stem();
  options.rank = true;
  const Result ranked = Lookup("Häuser", options);
  ASSERT_GE(ranked.order.size(), 2u);
  EXPECT_EQ(ranked.order[0], "Häuserblock (r)\tháztömb");
  EXPECT_EQ(ranked.order[1], "Haus (s)\tház");
}

TEST(LearnerLookup, CountsWhatItWouldPrint) {
  LookupOptions options = Stem();
  const Result printed = Lookup("ging", options);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunLookupCommand(kBundled, "ging", true, out, err, false, options), 0);
  EXPECT_EQ(test_support::ReadBack(out), std::to_string(printed.order.size()) + "\n");
  std::fclose(out);
  std::fclose(err);
}

std::string Json(std::string_view text, LookupOptions options) {
  options.format = OutputFormat::kJson;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  RunLookupCommand(kBundled, text, false, out, err, false, options);
  std::string json = test_support::ReadBack(out);
  std::fclose(out);
  std::fclose(err);
  return json;
}

TEST(LearnerLookup, NamesWhatFoundAHitInJson) {
  const std::string stems = Json("Häuser", Stem());
  // The line of an entry, found by its German part.
  const auto line_of = [](const std::string& json, std::string_view german) {
    const std::size_t at = json.find("\"german\":\"" + std::string(german) + "\"");
    if (at == std::string::npos) return std::string();
    const std::size_t begin =
        json.rfind('\n', at) == std::string::npos ? 0 : json.rfind('\n', at) + 1;
    return json.substr(begin, json.find('\n', at) - begin);
  };
  EXPECT_TRUE(line_of(stems, "Haus (s)").ends_with(",\"via\":\"Haus\"}")) << stems;
  // The query's own hit names nothing.
  const std::string block = line_of(stems, "Häuserblock (r)");
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block.find("\"via\":"), std::string::npos);

  const std::string near = Json("Hasu", Fuzzy());
  EXPECT_NE(near.find(",\"via\":\"Haus\",\"fuzzy\":true}\n"), std::string::npos) << near;
  // Without the new options JSON is as it was: no via anywhere.
  EXPECT_EQ(Json("Haus", LookupOptions{}).find("\"via\":"), std::string::npos);
}

TEST(LearnerLookup, PrintsTheNearestWordsLinesAsTheirOwnLookUpDoes) {
  // Each line of a nearest word as a whole-word look-up of the word prints
  // it (its file, line number, match), with what found it added.
  LookupOptions whole;
  whole.match.whole_word = true;
  std::map<std::string, std::set<std::string>> own;  // a word's own look-up's lines
  std::istringstream near(Json("Hasu", Fuzzy()));
  int printed = 0;
  for (std::string line; std::getline(near, line); ++printed) {
    const std::size_t via = line.rfind(",\"via\":\"");
    ASSERT_NE(via, std::string::npos) << line;
    const std::size_t word_at = via + 8;
    const std::string word = line.substr(word_at, line.find('"', word_at) - word_at);
    if (!own.count(word)) {
      std::istringstream lines(Json(word, whole));
      for (std::string l; std::getline(lines, l);) own[word].insert(l);
    }
    EXPECT_TRUE(own[word].count(line.substr(0, via) + "}")) << line;
  }
  EXPECT_GE(printed, 3);
  EXPECT_EQ(own.size(), 3u);
}

TEST(LearnerLookup, NamesTheNearestWordsOnStandardError) {
  const Result result = Lookup("Hasu", Fuzzy());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.rfind("szotar: no entry contains 'Hasu'; nearest: Haus", 0), 0u)
      << result.err;
  ASSERT_FALSE(result.order.empty());
  EXPECT_EQ(result.order.front(), "Haus (s)\tház");
  // Nothing near a word that has no neighbour: the query's own status, no note.
  const Result none = Lookup("Xqzwv", Fuzzy());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "");
  EXPECT_TRUE(none.order.empty());
}

TEST(LearnerLookup, WeighsNoWordBehindACtrlZ) {
  // The line after a Ctrl-Z holds a word one edit away; it is never read, so
  // the word two edits away before it is the nearest.
  test_support::DictionaryDir dictionary;
  dictionary.WriteRaw("a01.txt", test_support::Cwi("Haßus  x") + "\r\n\x1a\r\n" +
                                     test_support::Cwi("Haßué  y") + "\r\n");
  const struct {
    int threads;
    bool rank;
  } cases[] = {{1, false}, {3, false}, {0, false}, {1, true}, {3, true}};
  for (const auto& c : cases) {
    LookupOptions options = Fuzzy();
    options.threads = c.threads;
    options.rank = c.rank;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status =
        RunLookupCommand(dictionary.dir(), "hhaßué", false, out, err, false, options);
    SCOPED_TRACE(std::to_string(c.threads) + " threads, rank " + std::to_string(c.rank));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test_support::ReadBack(err), "szotar: no entry contains 'hhaßué'; nearest: Haßus\n");
    EXPECT_EQ(test_support::ReadBack(out), "Haßus  x\n");
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
}  // namespace szotar
