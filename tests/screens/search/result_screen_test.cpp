#include "screens/search/result_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program_exit.h"
#include "support/result_picture.h"
#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Cwi;
using test_support::Harness;
using test_support::Listed;
using test_support::ListRows;
using test_support::Picture;
using test_support::Repeat;
using test_support::ResultPicture;
using test_support::SamePicture;
using test_support::Times;
using test_support::Under;

constexpr std::int64_t kKeyAt = 100'000;

// n entries that all hold "geben", numbered so their rows can be told apart.
std::vector<std::string> GebenLines(int first, int count) {
  std::vector<std::string> lines;
  for (int i = first; i < first + count; ++i)
    lines.push_back("geben " + std::to_string(i) + "      ad & megad");
  return lines;
}
std::vector<Listed> GebenRows(int first, int count) {
  std::vector<Listed> rows;
  for (const auto& line : GebenLines(first, count)) rows.push_back({line, 1, "geben"});
  return rows;
}

TEST(ResultScreen, QueryFoundNowhereShowsTheNotFoundBoxWithABeep) {
  const struct { int text, background; } cases[] = {{10, 0}, {14, 1}};
  for (const auto& c : cases) {
    Harness h({static_cast<std::uint16_t>(c.text), static_cast<std::uint16_t>(c.background)});
    h.dictionary.Write("a01.txt", {"abweichen            eltér & különbözik"});
    h.dictionary.Write("k02.txt", {"Kosten (Pl.)         költség"});
    h.EnterQuery("zebra");
    EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);

    const Picture expected = test_support::NotFoundPicture(c.text, c.background, "zebra", c.text);
    EXPECT_TRUE(SamePicture(h.console.grid(), expected)) << c.text << " on " << c.background;
    EXPECT_EQ(h.device.Bells(), std::vector<std::int64_t>{0});
    EXPECT_TRUE(h.device.Delays().empty());
  }
}

TEST(ResultScreen, NotFoundBoxOfAnEmptyDictionaryIsLightGrey) {
  Harness h;
  h.EnterQuery("geben");
  ResultScreen(h.program);
  const Picture expected = test_support::NotFoundPicture(10, 0, "geben", 7);
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
  EXPECT_EQ(h.device.Bells().size(), 1u);
}

TEST(ResultScreen, QueryLineIsCentredWithTildesUnderIt) {
  const struct {
    std::string query;
    int column;
    int tildes;
  } cases[] = {{"geben", 26, 28}, {std::string(30, 'x'), 14, 53}, {"s.", 28, 25}};
  for (const auto& c : cases) {
    Harness h;
    h.EnterQuery(c.query);
    ResultScreen(h.program);
    const std::string blanks_before(static_cast<std::size_t>(c.column - 1), ' ');
    const std::string line = " A keresendő szöveg : " + c.query;
    EXPECT_EQ(RowText(h.console, 7),
              blanks_before + line + std::string(80 - blanks_before.size() - Cwi(line).size(), ' '))
        << c.query;
    EXPECT_EQ(ColourOf(h.console, c.column + 22, 7, static_cast<int>(c.query.size())), 15);
    EXPECT_EQ(ColourOf(h.console, c.column, 7, 22), 10);
    EXPECT_EQ(RowText(h.console, 8),
              blanks_before + std::string(static_cast<std::size_t>(c.tildes), '~') +
                  std::string(static_cast<std::size_t>(80 - c.column + 1 - c.tildes), ' '))
        << c.query;
    EXPECT_EQ(ColourOf(h.console, c.column, 8, c.tildes), 10);
  }
}

TEST(ResultScreen, EachHitIsListedWaitsFiftyMsAndThenTurnsItsMatchWhite) {
  Harness h({14, 1});
  h.dictionary.Write("a01.txt", {"nehmen     vesz", "abgeben s.   átad", "sehen      lát"});
  h.dictionary.Write("g01.txt", {"geben      ad & megad"});
  h.EnterQuery("geben");
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);

  EXPECT_EQ(h.device.Delays(), Times({{2, 50}}));
  // At the first pause: one row, not yet highlighted, and the counters.
  Picture first = ResultPicture(14, 1, "geben", 1, 1);
  ListRows(first, 14, {{"abgeben s.   átad", 0, ""}});
  EXPECT_TRUE(SamePicture(h.ShownAt(0).grid, first));
  // At the second: the first match white, the second row not yet.
  Picture second = ResultPicture(14, 1, "geben", 1, 2);
  ListRows(second, 14, {{"abgeben s.   átad", 3, "geben"}, {"geben      ad & megad", 0, ""}});
  EXPECT_TRUE(SamePicture(h.ShownAt(50).grid, second));
  // At the end both are white and nothing else has changed.
  Picture end = ResultPicture(14, 1, "geben", 1, 2);
  ListRows(end, 14, {{"abgeben s.   átad", 3, "geben"}, {"geben      ad & megad", 1, "geben"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), end));
  EXPECT_TRUE(h.device.Bells().empty());
}

TEST(ResultScreen, HighlightsTheFirstOccurrenceOfTheTypedFormBeforeTheCapitalised) {
  const struct {
    std::string query, line;
    int position;
    std::string white;
  } cases[] = {
      {"not", "Not und not      baj", 9, "not"},
      {"not", "Notfall (r)      vészhelyzet", 1, "Not"},
      {"über", "Überfall (r)     rajtaütés", 1, "Über"},
      {"geben", "geben geben      ad", 1, "geben"},
  };
  for (const auto& c : cases) {
    Harness h;
    h.dictionary.Write("n01.txt", {c.line});
    h.EnterQuery(c.query);
    ResultScreen(h.program);
    Picture expected = ResultPicture(10, 0, c.query, 1, 1);
    ListRows(expected, 10, {{c.line, c.position, c.white}});
    EXPECT_TRUE(SamePicture(h.console.grid(), expected)) << c.line;
  }
}

// Fifteen hits fill rows 10-24; the list box's lower edge is on row 25.
class FullPage : public ::testing::Test {
 protected:
  Harness h{ColourSettings{10, 2}};

  Picture PageBreakPicture(int first, int total) const {
    Picture p = ResultPicture(10, 2, "geben", 1, total);
    ListRows(p, 10, GebenRows(first, 15));
    p.Fill(5, 3, 51, 3, "█", 2);
    p.Text(3, 3, 7, " KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !...");
    return p;
  }
  // After a key: the band's top edge, rows 10-24 erased, the banner back.
  Picture NextPagePicture(int page, int total) const {
    Picture p = ResultPicture(10, 2, "geben", page, total);
    p.Fill(5, 3, 51, 3, "█", 2);
    p.Text(3, 3, 7, "   EGY KIS TÜRELMET KÉREK, KERESEM AZ ADATOKAT...  ");
    p.Fill(1, 10, 80, 24, "█", 2).Blank(1, 25, 80, 25, 7, 2);
    return p;
  }
};

TEST_F(FullPage, FifteenHitsWaitForAKeyAndThenClearTheList) {
  h.dictionary.Write("a01.txt", GebenLines(1, 10));
  h.dictionary.Write("z02.txt", GebenLines(11, 5));
  h.EnterQuery("geben");
  h.device.Type(kKeyAt, "x");
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);

  EXPECT_TRUE(SamePicture(h.ShownAt(kKeyAt - 1).grid, PageBreakPicture(1, 15)));
  EXPECT_EQ(h.ShownAt(kKeyAt - 1).at_ms, 15 * 50);  // the wait began after the 15th pause
  EXPECT_EQ(h.device.Delays(), Times({{15, 50}, {15, 50}}));
  EXPECT_TRUE(SamePicture(h.console.grid(), NextPagePicture(1, 15)));
  EXPECT_TRUE(h.device.Bells().empty());
}

TEST_F(FullPage, SixteenthHitShowsPageTwoWhenItIsDrawn) {
  h.dictionary.Write("a01.txt", GebenLines(1, 16));
  h.EnterQuery("geben");
  h.device.Type(kKeyAt, " ");
  ResultScreen(h.program);

  EXPECT_TRUE(SamePicture(h.ShownAt(kKeyAt - 1).grid, PageBreakPicture(1, 15)));
  EXPECT_EQ(h.device.Delays(), Times({{15, 50}, {15, 50}, {1, 50}}));
  // The 16th row came in at row 10 by a deleted row: the erased rows below
  // moved up one, the scrolled-in light grey row with them.
  Picture end = NextPagePicture(2, 16);
  ListRows(end, 10, GebenRows(16, 1), {"█", 2});
  end.Fill(1, 12, 80, 23, "█", 2);
  end.Blank(1, 24, 80, 24, 7, 2).Blank(1, 25, 80, 25, 10, 2);
  EXPECT_TRUE(SamePicture(h.console.grid(), end));
}

TEST_F(FullPage, EscapeEndsTheSearchAndAnyOtherKeyGoesOn) {
  const struct {
    const char* name;
    bool extended;
    std::uint8_t code;
    bool ends;
  } cases[] = {
      {"Esc", false, 27, true},       {"extended 27", true, 27, true},
      {"blank", false, ' ', false},   {"Enter", false, 13, false},
      {"F1", true, scan::kF1, false}, {"arrow up", true, scan::kUp, false},
  };
  for (const auto& c : cases) {
    Harness run{ColourSettings{10, 2}};
    run.dictionary.Write("a01.txt", GebenLines(1, 20));
    // A missing last file stops the program once the scan gets there.
    if (c.ends) run.dictionary.Remove("z02.txt");
    run.EnterQuery("geben");
    if (c.extended)
      run.device.Press(kKeyAt, c.code);
    else
      run.device.TypeCode(kKeyAt, c.code);
    EXPECT_EQ(ResultScreen(run.program), ScreenId::kContinue) << c.name;
    EXPECT_EQ(run.program.MatchCount, c.ends ? 15 : 20) << c.name;
    if (c.ends) {
      EXPECT_TRUE(SamePicture(run.console.grid(), PageBreakPicture(1, 15))) << c.name;
      EXPECT_EQ(run.device.Delays(), Times({{15, 50}})) << c.name;
    } else {
      EXPECT_EQ(run.device.Delays(), Times({{15, 50}, {15, 50}, {5, 50}})) << c.name;
    }
    EXPECT_FALSE(run.console.KeyPressed()) << c.name;
  }
}

TEST(ResultScreen, OneBlankOnlyCountsWithoutRowsPagesOrPauses) {
  Harness h;
  std::vector<std::string> entries;
  for (int i = 0; i < 40; ++i) entries.push_back("szo" + std::to_string(i) + "  x");
  h.dictionary.Write("a01.txt", entries);
  h.dictionary.Write("q02.txt", {"Quelle (e)     forrás", "nix"});  // "nix" has no blank
  h.EnterQuery(" ");
  // No key in the script: a wait for one would end the test.
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);
  EXPECT_TRUE(SamePicture(h.console.grid(), ResultPicture(10, 0, " ", 0, 41)));
  EXPECT_TRUE(h.device.Delays().empty());
  EXPECT_EQ(h.device.Now(), 0);
}

// The count of one blank, broken off by a missing file: the total so far,
// then the report after it, in the colour of the last line read.
TEST(ResultScreen, ACountBrokenOffShowsItsTotalAndTheReport) {
  const struct {
    const char* a01;
    int colour;
  } cases[] = {
      {"ein Wort  egy\r\nzwei  ketto\r\n", 7},          // the counter's colour
      {"ein Wort  egy\r\nzwei  ketto\r\nnix\r\n", 10},  // a line without a blank
  };
  for (const auto& c : cases) {
    Harness h;
    h.dictionary.WriteRaw("a01.txt", c.a01);
    h.dictionary.Remove("b02.txt");
    h.EnterQuery(" ");
    EXPECT_THROW(ResultScreen(h.program), ProgramExit);
    EXPECT_EQ(TextAt(h.console, 62, 4, 11), "Össz. 2 szó") << c.a01;
    EXPECT_EQ(TextAt(h.console, 73, 4, 8), "Runtime ") << c.a01;
    EXPECT_EQ(ColourOf(h.console, 73, 4, 8), c.colour) << c.a01;
  }
}

TEST(ResultScreen, TwoBlanksListEveryEntryPageByPage) {
  Harness h;
  std::vector<std::string> entries;
  for (int i = 1; i <= 17; ++i) entries.push_back("Wort" + std::to_string(i) + "   szó");
  h.dictionary.Write("w01.txt", entries);
  h.dictionary.Write("w02.txt", {"ohne zwei"});
  h.EnterQuery("  ");
  h.device.Type(kKeyAt, "x");
  ResultScreen(h.program);
  EXPECT_EQ(h.program.MatchCount, 17);
  EXPECT_EQ(TextAt(h.console, 62, 2, 8), "2. oldal");
  EXPECT_EQ(TextAt(h.console, 3, 10, 10), "Wort16   s");
  EXPECT_EQ(TextAt(h.console, 3, 11, 10), "Wort17   s");
  EXPECT_EQ(ColourOf(h.console, 9, 11, 2), 15);  // the two blanks after "Wort17"
}

// Columns 3 to 79 hold 77 characters. A longer line shows its first 76 and
// then » in column 79, in the line's colour; the highlight stops before the
// mark, and a match wholly beyond the edge is not highlighted.
TEST(ResultScreen, ALineLongerThanTheRowEndsInAContinuationMark) {
  Harness h;
  const std::string fits = std::string(72, 'f') + "geben";                           // 77
  const std::string one_more = std::string(73, 'o') + "geben";                       // 78
  const std::string first = "geben" + std::string(95, 'x');                          // 100
  const std::string second = std::string(74, 'y') + "geben" + std::string(21, 'z');  // 100
  const std::string third = std::string(80, 'w') + "geben";                          // 85
  const std::string edge = std::string(71, 'e') + "geben" + "qq";                    // 78
  const std::string under_mark = std::string(76, 'u') + "geben";                     // 81
  h.dictionary.Write("g01.txt", {fits, one_more, first, second, third, edge, under_mark});
  h.EnterQuery("geben");
  ResultScreen(h.program);
  Picture expected = ResultPicture(10, 0, "geben", 1, 7);
  ListRows(expected, 10,
           {{fits, 73, "geben"},
            {one_more.substr(0, 76) + "»", 74, "geb"},
            {first.substr(0, 76) + "»", 1, "geben"},
            {second.substr(0, 76) + "»", 75, "ge"},
            {third.substr(0, 76) + "»", 0, ""},
            {edge.substr(0, 76) + "»", 72, "geben"},
            {under_mark.substr(0, 76) + "»", 0, ""}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
  EXPECT_EQ(ColourOf(h.console, 79, 11, 1), 10);
  EXPECT_EQ(ColourOf(h.console, 79, 13, 1), 10);
  EXPECT_EQ(ColourOf(h.console, 79, 16, 1), 10);  // the match starts under the mark
}

TEST(ResultScreen, FifteenLongLinesStillFillOnePage) {
  Harness h;
  h.dictionary.Write("g01.txt", std::vector<std::string>(15, "geben " + std::string(200, 'v')));
  h.EnterQuery("geben");
  h.device.TypeCode(kKeyAt, 27);
  ResultScreen(h.program);
  Picture expected = ResultPicture(10, 0, "geben", 1, 15);
  ListRows(expected, 10,
           std::vector<Listed>(15, {"geben " + std::string(70, 'v') + "»", 1, "geben"}));
  expected.Fill(5, 3, 51, 3, "█", 0)
      .Text(3, 3, 7, " KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !...");
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
}

TEST(ResultScreen, ALineFeedInsideALineStaysOnTheHitsRow) {
  Harness h;
  // Lines ended by a line feed alone are one line of the file.
  h.dictionary.WriteRaw("a01.txt", "geben eins\ngeben zwei\n\r\nsehen\r\n");
  h.EnterQuery("geben");
  ResultScreen(h.program);
  Picture expected = ResultPicture(10, 0, "geben", 1, 1);
  ListRows(expected, 10, {{"geben eins geben zwei ", 1, "geben"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
}

TEST(ResultScreen, AMissingFileStopsTheProgramWithTheHitsBeforeItOnScreen) {
  Harness h;
  h.dictionary.Write("a01.txt", {"geben      ad"});
  h.dictionary.Remove("m02.txt");
  h.EnterQuery("geben");
  try {
    ResultScreen(h.program);
    FAIL() << "the scan went past the missing file";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 2);
  }
  // The report stands at the cursor, which the highlight left after "geben".
  EXPECT_EQ(TextAt(h.console, 3, 10, 22), "gebenRuntime error 002");
  EXPECT_EQ(h.program.MatchCount, 1);
}

// Several dictionaries: the first one's hits, then the next one's, on one
// list with one count; a failure in the second after the first's hits.
TEST(ResultScreen, SeveralDictionariesAreListedOneAfterTheOther) {
  Harness h({14, 1});
  test_support::DictionaryDir installed;
  h.dictionary.Write("g01.txt", {"geben      ad & megad"});
  installed.Write("a01.txt", {"abgeben s.   átad", "sehen      lát"});
  h.program.MoreDictionaries = {installed.dir()};
  h.EnterQuery("geben");
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);
  Picture expected = ResultPicture(14, 1, "geben", 1, 2);
  ListRows(expected, 14,
           {{"geben      ad & megad", 1, "geben"}, {"abgeben s.   átad", 3, "geben"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));

  Harness count;
  count.dictionary.Write("a01.txt", {"eins  egy", "zwei  kettő"});
  count.program.MoreDictionaries = {installed.dir()};
  count.EnterQuery(" ");
  EXPECT_EQ(ResultScreen(count.program), ScreenId::kContinue);
  EXPECT_TRUE(SamePicture(count.console.grid(), ResultPicture(10, 0, " ", 0, 4)));

  Harness broken;
  broken.dictionary.Write("g01.txt", {"geben      ad"});
  test_support::DictionaryDir missing_file;
  missing_file.Remove("a02.txt");
  broken.program.MoreDictionaries = {missing_file.dir()};
  broken.EnterQuery("geben");
  try {
    ResultScreen(broken.program);
    FAIL() << "the scan went past the missing file";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 2);
  }
  EXPECT_EQ(TextAt(broken.console, 3, 10, 22), "gebenRuntime error 002");
  EXPECT_EQ(broken.program.MatchCount, 1);
}

// A dictionary named with --dictionary: its hits after its mark, the
// highlight on the match in the line; the others' hits as they are.
TEST(ResultScreen, AMarkedDictionarysHitsStandAfterTheirMark) {
  Harness h({14, 1});
  test_support::DictionaryDir installed, extra;
  h.dictionary.Write("h01.txt", {"Haus (s)   mein Haus"});
  installed.Write("h01.txt", {"Haus (s)   ház"});
  const std::string gap(51, ' ');
  extra.Write("h01.txt", {"Haus (s)   house", "Hausboot (s)" + gap + "houseboat"});
  h.program.MoreDictionaries = {installed.dir(), extra.dir()};
  h.program.MoreDictionaryMarks = {"", "deu-eng: "};
  h.EnterQuery("Haus");
  EXPECT_EQ(ResultScreen(h.program), ScreenId::kContinue);
  Picture expected = ResultPicture(14, 1, "Haus", 1, 4);
  ListRows(expected, 14,
           {{"Haus (s)   mein Haus", 1, "Haus"},
            {"Haus (s)   ház", 1, "Haus"},
            {"deu-eng: Haus (s)   house", 10, "Haus"},
            // The mark counts in the row's 77 columns: cut, and the mark
            // of a cut line in the last one.
            {"deu-eng: Hausboot (s)" + gap + "hous»", 10, "Haus"}});
  EXPECT_TRUE(SamePicture(h.console.grid(), expected));
}

}  // namespace
}  // namespace szotar
