// Checks on the dictionary the build makes from dictionary/*.txt: that all
// of it converts, that every line keeps the layout the searches rely on,
// that each notation of the help pages is well represented, and that every
// example on the help pages is found the way the page says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "cli/hit_printer.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_rule.h"
#include "dictionary/search.h"
#include "import/source_line.h"
#include "support/cwi_text.h"
#include "support/temp_dir.h"

namespace szotar::import {
namespace {

namespace fs = std::filesystem;
using test_support::Cwi;
using test_support::ReadBytes;

// Both the raw reads in BuiltLines and the searches in Hits start from this directory, so the
// layout checks and the search checks judge the same built files.
fs::path BuiltDirectory() { return fs::path(SZOTAR_BUNDLED_ROOT) / "szotar" / "nemet"; }

// The error_code overload keeps a missing directory from throwing: the loop then sees no items and
// the list comes back empty, which the caller has to check. Directory order is unspecified, so the
// sort gives failure messages the same order on each run.
std::vector<fs::path> SourceFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(fs::path(SZOTAR_SOURCE_DIR) / "dictionary", ec))
    if (item.path().extension() == ".txt") files.push_back(item.path());
  std::sort(files.begin(), files.end());
  return files;
}

// One line of a built file without its line end. The file name is carried along only so that a
// failure can say where the line stands.
struct BuiltLine {
  std::string file;
  std::string text;  // CWI-2
};

// The files are read once, on the first call, and the same list then serves each test that walks
// it. The order is that of the file index, then of the lines within a file.
const std::vector<BuiltLine>& BuiltLines() {
  static const std::vector<BuiltLine> lines = [] {
    std::vector<BuiltLine> all;
    for (int i = 0; i < kDictionaryFiles; ++i) {
      const std::string name = DictionaryFileName(i);
      const std::string bytes = ReadBytes(BuiltDirectory() / name);
      std::size_t start = 0;
      while (start < bytes.size()) {
        auto end = bytes.find("\r\n", start);
        // A last line without a line end is still taken. With "ab\r\ncd" the first pass stores
        // "ab" and moves to 4; the second finds no line end, stores "cd" up to 6 and sets start to
        // 8, which ends the loop. An empty line is stored too, and the layout test then reports
        // it.
        if (end == std::string::npos) end = bytes.size();
        all.push_back({name, bytes.substr(start, end - start)});
        start = end + 2;
      }
    }
    return all;
  }();
  return lines;
}

// The German part ends at the first two blanks, the Hungarian part starts
// after the gap.
struct EntryParts {
  // Both parts are views into the line given to Split, so that line must outlive them.
  std::string_view german;
  std::string_view hungarian;
};

// A single blank stays inside the German part; only two in a row end it. "geben    ad & megad" has
// its gap at 5 and its Hungarian part at 9. A line without a gap comes back whole as German, and
// one with nothing but blanks after the gap has an empty Hungarian part; the layout test rejects
// both.
EntryParts Split(std::string_view line) {
  const auto gap = line.find("  ");
  if (gap == std::string_view::npos) return {line, {}};
  const auto hungarian = line.find_first_not_of(' ', gap);
  return {line.substr(0, gap), hungarian == std::string_view::npos ? "" : line.substr(hungarian)};
}

TEST(BundledDictionary, EverySourceLineParsesAndConverts) {
  const auto sources = SourceFiles();
  // Without this stop an empty list would skip the loop and the test would pass having checked
  // nothing.
  ASSERT_FALSE(sources.empty()) << "no dictionary/*.txt";
  for (const fs::path& source : sources) {
    const std::string text = ReadBytes(source);
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte order mark
    int number = 0;
    while (start < text.size()) {
      // Lines are cut at the line feed alone, so a carriage return before it would stay in the
      // text handed to the parser.
      auto end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // Blank lines count as well, so the number in a failure agrees with the one an editor shows.
      ++number;
      const ParsedLine parsed = ParseSourceLine(std::string_view(text).substr(start, end - start));
      // The parse result holds either a converted line or a fault. ADD_FAILURE does not end the
      // test, so one run lists the faults of all source files.
      if (const auto* fault = std::get_if<LineFault>(&parsed))
        ADD_FAILURE() << source.filename().string() << ":" << number << ":" << fault->column << ": "
                      << fault->message;
      start = end + 1;
    }
  }
}

TEST(BundledDictionary, EveryBuiltLineHasTheGapAndFitsAResultRow) {
  ASSERT_FALSE(BuiltLines().empty());
  int reported = 0;
  for (const BuiltLine& line : BuiltLines()) {
    const EntryParts parts = Split(line.text);
    // The emptiness test must come before german[0]. The width can be taken from size() because
    // the text is CWI-2, with one byte for each character; in UTF-8 the accented letters would
    // count double.
    const bool well_formed = !parts.german.empty() && parts.german[0] != ' ' &&
                             !parts.hungarian.empty() && line.text.size() <= 77;
    // The counter goes up for each bad line but only the first 20 are printed, so a broken build
    // does not flood the log while the check after the loop still gives the full number.
    if (!well_formed && ++reported <= 20)
      ADD_FAILURE() << line.file << ": \"" << CwiToUtf8(line.text) << "\" (" << line.text.size()
                    << " characters)";
  }
  EXPECT_EQ(reported, 0) << "lines without the two-blank gap, or wider than 77 columns";
}

// Looks for two neighbouring one-letter brackets and checks the letters around each ")(". In
// "Dotter (r)(s)" the pair is at 9: '(' at 7, 'r' at 8, 's' at 11 and ')' at 12. A ")(" between
// longer brackets does not count, and the search goes on behind it.
bool HasGenderPair(std::string_view german) {
  for (std::size_t at = german.find(")("); at != std::string_view::npos;
       at = german.find(")(", at + 1)) {
    const auto gender = [&](std::size_t i) {
      return i < german.size() && (german[i] == 'r' || german[i] == 'e' || german[i] == 's');
    };
    // The check for at least 2 comes first because the positions are unsigned: at - 2 would wrap
    // round to a huge index.
    if (at >= 2 && german[at - 2] == '(' && gender(at - 1) && gender(at + 2) &&
        at + 3 < german.size() && german[at + 3] == ')')
      return true;
  }
  return false;
}

// The mark must end the German part or have a blank after it, so " s." at the start of a longer
// abbreviation is passed over. In "abgeben s. +mit+D" the mark is at 7 and the blank at 10; in
// "abgeben s." position 10 is the end, which is why the size is compared before the character is
// read.
bool IsReflexive(std::string_view german) {
  for (std::size_t at = german.find(" s."); at != std::string_view::npos;
       at = german.find(" s.", at + 1))
    if (at + 3 == german.size() || german[at + 3] == ' ') return true;
  return false;
}

TEST(BundledDictionary, EachNotationReachesItsCount) {
  const std::string abbreviation = Cwi("/röv./");
  const struct {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the converted abbreviation
    // is passed in as an argument instead of being captured.
    bool (*has)(const EntryParts& parts, std::string_view line, std::string_view abbreviation);
    // A lower bound, so the dictionary may grow freely. One line can count for several notations:
    // "abgeben s. +mit+D" is an entry, a reflexive verb and a valency.
    int minimum;
  } counts[] = {
      {"entries", [](const EntryParts&, std::string_view, std::string_view) { return true; }, 4000},
      {"reflexive verbs \"s.\"",
       [](const EntryParts& p, std::string_view, std::string_view) {
         return IsReflexive(p.german);
       },
       150},
      {"valencies \"+\"",
       [](const EntryParts& p, std::string_view, std::string_view) {
         return p.german.find('+') != std::string_view::npos;
       },
       150},
      {"expressions \"// ... //\"",
       [](const EntryParts&, std::string_view l, std::string_view) {
         // Needs the whole line, because Split leaves the opening slashes in the German part and
         // the closing ones in the Hungarian part.
         return l.starts_with("// ") && l.ends_with(" //");
       },
       150},
      {"irregular verb forms \"ld.\"",
       [](const EntryParts& p, std::string_view, std::string_view) {
         return p.hungarian.starts_with("ld. ");
       },
       100},
      {"abbreviations \"/röv./\"",
       [](const EntryParts&, std::string_view l, std::string_view a) {
         return l.find(a) != std::string_view::npos;
       },
       50},
      {"nouns of several genders \")(\"",
       [](const EntryParts& p, std::string_view, std::string_view) {
         return HasGenderPair(p.german);
       },
       40},
      {"plural-only nouns \" (Pl.)\"",
       [](const EntryParts& p, std::string_view, std::string_view) {
         return p.german.find(" (Pl.)") != std::string_view::npos;
       },
       30},
  };
  for (const auto& count : counts) {
    int found = 0;
    for (const BuiltLine& line : BuiltLines())
      if (count.has(Split(line.text), line.text, abbreviation)) ++found;
    EXPECT_GE(found, count.minimum) << count.what;
  }
}

// How an example stands in the dictionary: its German part exactly, or
// followed by more marks ("abgeben s." in "abgeben s. +mit+D"); or, for a
// sample of a result, within the line.
enum class Match { kWord, kExact, kWithin };

// The texts are UTF-8 as typed in this file; Fits and Hits convert them to CWI-2 before comparing.
struct Example {
  const char* query;
  const char* german;
  const char* hungarian;  // "" where the page shows none
  Match match;
};

// kWord ignores the Hungarian text altogether, while kExact compares it even when it is empty.
bool Fits(const Example& example, const EntryParts& parts) {
  const std::string german = Cwi(example.german);
  const std::string hungarian = Cwi(example.hungarian);
  switch (example.match) {
    case Match::kWord:
      // The added blank keeps the match to whole words: "geben" fits "geben +D" but not "gebend".
      return parts.german == german || parts.german.starts_with(german + " ");
    case Match::kExact:
      return parts.german == german && parts.hungarian == hungarian;
    case Match::kWithin:
      // An empty Hungarian text is found at position 0 of anything, so kWithin examples without
      // one check the German part alone.
      return parts.german.find(german) != std::string_view::npos &&
             parts.hungarian.find(hungarian) != std::string_view::npos;
  }
  return false;
}

// The lines the search hands over, on the calling thread.
class LineCollector final : public SearchSink {
 public:
  explicit LineCollector(std::vector<std::string>& lines) : lines_(lines) {}
  std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult&) override {
    for (const SearchHit& hit : hits) lines_.emplace_back(hit.text);
    return std::nullopt;
  }
  bool OnPiece(PieceResult&) override { return false; }

 private:
  std::vector<std::string>& lines_;
};

// Every line that the program lists for a query (UTF-8).
const std::vector<std::string>& Hits(const std::string& query) {
  static std::map<std::string, std::vector<std::string>> cache;
  auto [place, fresh] = cache.try_emplace(query);
  if (fresh) {
    const LineMatcher pattern(Cwi(query.c_str()), MatchOptions{});
    const std::filesystem::path folders[] = {BuiltDirectory()};
    LineCollector collector(place->second);
    EXPECT_FALSE(Search(folders, std::span(&pattern, 1), SearchSettings{}, collector).failure);
  }
  return place->second;
}

// One fitting line among the hits is enough, wherever it stands in the list. A missing example is
// reported and the rest are still checked.
void ExpectFound(const std::vector<Example>& examples) {
  for (const Example& example : examples) {
    const auto& hits = Hits(example.query);
    const bool found = std::any_of(hits.begin(), hits.end(), [&](const std::string& line) {
      return Fits(example, Split(line));
    });
    EXPECT_TRUE(found) << "query \"" << example.query << "\" does not list \"" << example.german
                       << (*example.hungarian ? "  " : "") << example.hungarian << "\"";
  }
}

// Help pages 2, 4, 5 and 6 name the text to type for each list. Where a
// page's example has a slip, the dictionary has it right: "verletzen s."
// (the page: "verletzten"), "dank +G/+D" (dank governs the genitive or the
// dative, not the accusative), "neben +A/+D" (both cases) and the closing
// bracket of "v. (von & vom)".
TEST(BundledDictionary, TheHelpPagesListsAreFoundByTheirQueries) {
  // In the "//" examples the closing slashes are written with the Hungarian text, since that is
  // where Split leaves them and kExact compares both parts in full.
  ExpectFound({
      {")(", "Dotter (r)(s)", "", Match::kWord},
      {")(", "Koch (r)(s)", "", Match::kWord},
      {")(", "Interne (r)(e)", "", Match::kWord},
      {")(", "Rechte (r)(e)", "", Match::kWord},
      {")(", "Joghurt (r)(s)", "", Match::kWord},
      {")(", "Yoghurt (r)(s)", "", Match::kWord},
      {" (Pl.)", "Differenzen (Pl.)", "", Match::kWord},
      {" (Pl.)", "Kosten (Pl.)", "", Match::kWord},
      {" (Pl.)", "Gebeine (Pl.)", "", Match::kWord},
      {" (Pl.)", "Kriechtiere (Pl.)", "", Match::kWord},
      {" (Pl.)", "Geschwister (Pl.)", "", Match::kWord},
      {" (Pl.)", "X-Beine (Pl.)", "", Match::kWord},
      {"ld.", "brach", "ld. brechen", Match::kExact},
      {"ld.", "gab", "ld. geben", Match::kExact},
      {"ld.", "focht", "ld. fechten", Match::kExact},
      {"ld.", "quoll", "ld. quellen", Match::kExact},
      {"s.", "abgeben s.", "", Match::kWord},
      {"s.", "mischen s.", "", Match::kWord},
      {"s.", "abmelden s.", "", Match::kWord},
      {"s.", "treffen s.", "", Match::kWord},
      {"s.", "einsperren s.", "", Match::kWord},
      {"s.", "überlassen s.", "", Match::kWord},
      {"s.", "herumwerfen s.", "", Match::kWord},
      {"s.", "verflechten s.", "", Match::kWord},
      {"s.", "kennenlernen s.", "", Match::kWord},
      {"s.", "verletzen s.", "", Match::kWord},
      {"+", "abgeben s. +mit+D", "", Match::kWord},
      {"+", "mangels +G", "", Match::kWord},
      {"+", "aus +D", "", Match::kWord},
      {"+", "nach +D", "", Match::kWord},
      {"+", "dank +G/+D", "", Match::kWord},
      {"+", "neben +A/+D", "", Match::kWord},
      {"+", "infolge +G", "", Match::kWord},
      {"//", "// das dürfte so sein", "meglehet //", Match::kExact},
      {"//", "// jn. um die Ecke bringen", "eltesz láb alól vkit //", Match::kExact},
      {"//", "// es nimmt kein Ende", "se vége, se hossza //", Match::kExact},
      {"//", "// er machte mich glauben", "elhitette velem //", Match::kExact},
      {"//", "// medizinische Fakultät", "orvosi kar //", Match::kExact},
      {"/röv./", "b. (bei & beim)", "/röv./", Match::kWithin},
      {"/röv./", "p.A. (per Adresse)", "/röv./", Match::kWithin},
      {"/röv./", "Dir. (Direktor)", "/röv./", Match::kWithin},
      {"/röv./", "q (Quintal)", "/röv./", Match::kWithin},
      {"/röv./", "i. (in & im)", "/röv./", Match::kWithin},
      {"/röv./", "v. (von & vom)", "/röv./", Match::kWithin},
      {"/röv./", "N (Norden)", "/röv./", Match::kWithin},
      {"/röv./", "W (Westen)", "/röv./", Match::kWithin},
  });
}

// The sample results of pages 4 and 6, and the further words of page 4.
TEST(BundledDictionary, TheHelpPagesSampleSearchesFindWhatTheyShow) {
  // "geben" must also list "abgeben", where it stands inside a longer word, and "not" must list
  // both the noun "Not" and the small-letter "not".
  ExpectFound({
      {"geben", "abgeben s. +mit+D", "vmivel foglalkozik", Match::kExact},
      {"geben", "geben", "ad & megad & idead & odaad", Match::kExact},
      {"not", "mit Müh und Not", "üggyel-bajjal", Match::kWithin},
      {"not", "etw. tut mir not", "szükségem van vmire", Match::kWithin},
      {"offen", "offen gesagt", "", Match::kWithin},
      {"Waage", "Waage (e)", "", Match::kWord},
      {"Waage", "in die Waage werfen", "", Match::kWithin},
  });
}

// Pages 1 and 3 quote entries without naming a query: each is found by its
// own word, and the two words with unrelated meanings have a line for each.
// Page 3 writes "dallam, melódia"; the dictionary joins related meanings
// with " & " as the same page teaches. Page 1 marks Luftschloß masculine; it
// is neuter.
TEST(BundledDictionary, TheHelpPagesQuotedEntriesAreInTheDictionary) {
  // "Äußerung" is checked twice, once for its German part and once with its full Hungarian text;
  // both checks use the same cached hits.
  ExpectFound({
      {"abfließen", "abfließen", "", Match::kWord},
      {"Anstoß", "Anstoß (r)", "", Match::kWord},
      {"Äußerung", "Äußerung (e)", "", Match::kWord},
      {"fleißig", "fleißig", "", Match::kWord},
      {"Fußnote", "Fußnote", "", Match::kWord},
      {"gießen", "gießen", "", Match::kWord},
      {"Großstadt", "Großstadt (e)", "", Match::kWord},
      {"Luftschloß", "Luftschloß (s)", "", Match::kWord},  // neuter, like Schloß
      {"mäßigen", "mäßigen", "", Match::kWord},
      {"umreißen", "umreißen", "", Match::kWord},
      {"verschließen", "verschließen", "", Match::kWord},
      {"abweichen", "abweichen", "eltér & különbözik", Match::kExact},
      {"Äußerung", "Äußerung (e)", "kijelentés & kifejezés & nyilatkozat", Match::kExact},
      {"durchqueren", "durchqueren", "keresztülutazik & átmegy & átutazik", Match::kExact},
      {"Extremität", "Extremität (e)", "véglet & szélsőség & túlzás", Match::kExact},
      {"geisteskrank", "geisteskrank", "elmebajos & elmebeteg", Match::kExact},
      {"Melodie", "Melodie (e)", "dallam & melódia", Match::kExact},
      {"null und", "// null und nichtig", "érvénytelen & semmis //", Match::kExact},
      {"vorherrschen", "vorherrschen", "uralkodik & túlsúlyban van", Match::kExact},
      {"wach", "wach", "eleven & éber", Match::kExact},
  });
  for (const char* word : {"verschließen", "wach"}) {
    const std::string german = Cwi(word);
    const auto& hits = Hits(word);
    // The German part must equal the word, so longer entries and expressions that merely contain
    // it do not add to the count.
    EXPECT_GE(std::count_if(hits.begin(), hits.end(),
                            [&](const std::string& line) { return Split(line).german == german; }),
              2)
        << word << ": one line for each unrelated meaning";
  }
}

// The team's lists of the words a learner meets in the first year, one file
// an area: each word must be found as the command-line look-up with -a finds
// it, so that the reformed spelling (dass) finds the dictionary's (daß).
TEST(BundledDictionary, EachAreasFirstYearWordsAreFound) {
  std::vector<fs::path> lists;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(
           fs::path(SZOTAR_SOURCE_DIR) / "tests" / "tools" / "first_year_words", ec))
    if (item.path().extension() == ".txt") lists.push_back(item.path());
  std::sort(lists.begin(), lists.end());
  ASSERT_FALSE(lists.empty()) << "no tests/tools/first_year_words/*.txt";
  MatchOptions either_spelling;
  either_spelling.ignore_accents = true;
  for (const fs::path& list : lists) {
    const std::string text = ReadBytes(list);
    std::string missing;
    int words = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      auto end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(start, end - start);
      start = end + 1;
      while (!word.empty() && (word.back() == ' ' || word.back() == '\r')) word.pop_back();
      if (word.empty() || word.starts_with('#')) continue;
      ++words;
      const LineMatcher matcher(Cwi(word), either_spelling);
      if (CountHits(BuiltDirectory(), matcher, 1) == 0) missing += " \"" + word + "\"";
    }
    EXPECT_GT(words, 0) << list.filename().string() << " lists no word";
    EXPECT_TRUE(missing.empty()) << list.stem().string() << ": not found:" << missing;
  }
}

}  // namespace
}  // namespace szotar::import
