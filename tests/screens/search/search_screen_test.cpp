#include "screens/search/search_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_test_support.h"

namespace szotar {
namespace {

using test_support::Cwi;
using test_support::Harness;
using test_support::Picture;
using test_support::Repeat;
using test_support::SamePicture;
using test_support::Times;

constexpr std::int64_t kTypingAt = 10'000;

// The search screen as its description draws it, before anything is typed.
Picture SearchScreenPicture(int text, int background) {
  Picture p(text, background);
  p.Blank(1, 25, 80, 25, text, 0);  // the bottom row stays black

  p.Frame(1, 10, 78, 23, text).Fill(3, 24, 80, 24, "▀", text).Fill(80, 11, 80, 23, "█", text);
  p.Text(4, 11, text, "Néhány tipp a program használatához :");
  p.Text(4, 12, text, " " + Repeat("▀", 36));
  p.Text(7, 13, text, "■ A program futását bármikor megszakíthatja, ha a ");
  p.Text(7, 14, 15, "          KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !...");
  p.Text(7, 15, text, "  utasítás megjelenésekor ")
      .Text(33, 15, 15, "« ESC »")
      .Text(40, 15, text, " -et üt. Ekkor a keresés befejeződik,");
  p.Text(7, 16, text, "  és a program újabb keresés lehetőségét ajánlja fel.");
  p.Text(7, 17, text, "■ Ha meg akarja számolni a szótárban szereplő szavakat ( pl. tesztelés");
  p.Text(7, 18, text, "  céljából ), akkor a keresendő szó helyére egyszerűen csak egy szóközt");
  p.Text(7, 19, 15, "  « Space »")
      .Text(18, 19, text, " írjon. Ha látni is akarja az összes szót, akkor két szóközt");
  p.Text(7, 20, text, "  írjon a megfelelő helyre.");
  p.Text(7, 21, text, "■ A program ")
      .Text(19, 21, 15, "HELP")
      .Text(23, 21, text, " -jét úgy hívhatja elő, ha a keresendő szó helyére azt");
  p.Text(7, 22, text, "  írja : « HELP » .");

  p.Frame(1, 1, 78, 4, text).Fill(80, 2, 80, 4, "█", text).Fill(3, 5, 80, 5, "▀", text);
  p.Text(4, 2, text, " Az alábbi helyre szavak, szóösszetételek, betűcsoportok és a német ill. ");
  p.Text(4, 3, text, "                a magyar igék vonzatai egyaránt beírhatók.");

  p.Frame(1, 6, 78, 8, text).Fill(80, 7, 80, 8, "█", text).Fill(3, 9, 80, 9, "▀", text);
  p.Text(7, 7, text, "Kérem a keresendő magyar/német szót :   ");
  return p;
}

struct Colours {
  int text, background;
};
constexpr Colours kColourCases[] = {{10, 0}, {14, 1}, {3, 7}};

ColourSettings Settings(Colours c) {
  return {static_cast<std::uint16_t>(c.text), static_cast<std::uint16_t>(c.background)};
}

TEST(SearchScreen, IsDrawnCellByCellAndWaitsForTheQueryAt47_7) {
  for (const Colours c : kColourCases) {
    Harness h(Settings(c));
    h.console.SetCursorShape(0x2000);  // the title screen leaves it hidden
    h.TypeLine(kTypingAt, "x");
    SearchScreen(h.program);
    const auto& shown = h.ShownAt(kTypingAt - 1);
    EXPECT_TRUE(SamePicture(shown.grid, SearchScreenPicture(c.text, c.background)))
        << "colours " << c.text << " on " << c.background;
    EXPECT_EQ(shown.cursor_column, 47);
    EXPECT_EQ(shown.cursor_row, 7);
    EXPECT_EQ(shown.cursor_shape, 0x0607);
  }
}

TEST(SearchScreen, EchoesTheTypedTextInLightGreyFrom47_7) {
  Harness h(Settings({14, 1}));
  h.device.Type(kTypingAt, "Kézi ß");
  h.device.TypeCode(kTypingAt + 500, 13);
  SearchScreen(h.program);
  Picture expected = SearchScreenPicture(14, 1);
  expected.Text(47, 7, 7, "Kézi ß");
  EXPECT_TRUE(SamePicture(h.ShownAt(kTypingAt + 499).grid, expected));
  EXPECT_EQ(h.program.Query, Cwi("Kézi ß"));
}

TEST(SearchScreen, SetsTheCountersToZeroOnEntry) {
  Harness h;
  h.program.MatchCount = 41;
  h.program.PageRow = 11;
  h.TypeLine(kTypingAt, "");
  SearchScreen(h.program);
  EXPECT_EQ(h.program.MatchCount, 0);
  EXPECT_EQ(h.program.PageRow, 0);
}

TEST(SearchScreen, TellsTheTypedLinesApart) {
  const std::string thirty(30, 'w');
  const struct {
    std::string typed;
    ScreenId next;
    bool curtain;
    bool cursor_hidden;
  } cases[] = {
      {"", ScreenId::kColour, false, false},    {"HELP", ScreenId::kHelp, true, false},
      {"help", ScreenId::kResult, true, true},  {"Help", ScreenId::kResult, true, true},
      {" HELP", ScreenId::kResult, true, true}, {"HELP ", ScreenId::kResult, true, true},
      {"geben", ScreenId::kResult, true, true}, {" ", ScreenId::kResult, true, true},
      {"  ", ScreenId::kResult, true, true},    {thirty, ScreenId::kResult, true, true},
  };
  for (const auto& c : cases) {
    Harness h;
    h.TypeLine(kTypingAt, c.typed);
    const ScreenId next = SearchScreen(h.program);
    EXPECT_EQ(next, c.next) << '"' << c.typed << '"';
    EXPECT_EQ(h.program.Query, c.typed);
    EXPECT_EQ(h.device.Delays(), c.curtain ? Times({{11, 50}}) : Times({}))
        << '"' << c.typed << '"';
    EXPECT_EQ(h.console.ReadCursorShape(), c.cursor_hidden ? 0x2000 : 0x0607)
        << '"' << c.typed << '"';
    if (c.curtain) {
      EXPECT_TRUE(SamePicture(h.console.grid(), Picture(10, 0))) << '"' << c.typed << '"';
    } else {
      // No transition: the screen stays as it was, the cursor under the prompt.
      Picture expected = SearchScreenPicture(10, 0);
      EXPECT_TRUE(SamePicture(h.console.grid(), expected));
      EXPECT_EQ(h.console.CursorRow(), 8);
    }
  }
}

TEST(SearchScreen, HidingTheCursorForASearchSavesTheShapeShownBefore) {
  Harness h;
  h.program.SavedCursorShape = 0x0D0E;  // as the title screen saved it
  h.TypeLine(kTypingAt, "geben");
  SearchScreen(h.program);
  EXPECT_EQ(h.program.SavedCursorShape, 0x0D0E);
  EXPECT_EQ(h.console.ReadCursorShape(), 0x2000);
}

// The warning after 31 characters, with a background other than black.
class OverLongWarning : public ::testing::Test {
 protected:
  static constexpr std::int64_t kKeyAt = 60'000;
  const std::string typed = std::string(31, 'l');
  Harness h{ColourSettings{14, 1}};

  Picture WarningPicture() const {
    // Rows 1-9 stay; the black bottom row has scrolled up to row 10; the
    // rows that came in are blanks in light grey.
    Picture p = SearchScreenPicture(14, 1);
    p.Text(47, 7, 7, typed);
    p.Blank(1, 10, 80, 10, 14, 0).Blank(1, 11, 80, 25, 7, 1);
    p.Frame(25, 10, 51, 18, 14).Fill(26, 19, 53, 19, "▀", 14).Fill(53, 11, 53, 18, "█", 14);
    p.Text(27, 11, 14, "Figyelem !").Text(27, 12, 14, " ▀▀▀▀▀▀▀▀▀");
    p.Text(27, 14, 14, "A keresendő szó nem le-").Text(27, 15, 14, "het hosszabb 30  karak-");
    p.Text(27, 16, 14, "ternél. Kérem, legköze-").Text(27, 17, 14, "lebb ügyelje erre ! ");
    p.Text(30, 24, 15, "KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !...");
    return p;
  }
};

TEST_F(OverLongWarning, ScrollsTheTipsAwayBeepsAndShowsTheBox) {
  h.TypeLine(kTypingAt, typed);
  h.device.Type(kKeyAt, "x");
  EXPECT_EQ(SearchScreen(h.program), ScreenId::kSearch);

  EXPECT_TRUE(SamePicture(h.ShownAt(kKeyAt - 1).grid, WarningPicture()));
  // 15 rows at 50 ms, the beep, then after the key the curtain.
  EXPECT_EQ(h.device.Delays(), Times({{15, 50}, {11, 50}}));
  EXPECT_EQ(h.device.Bells(), std::vector<std::int64_t>{kTypingAt + 750});
  EXPECT_EQ(h.device.Now(), kKeyAt + 550);
  EXPECT_TRUE(SamePicture(h.console.grid(), Picture(14, 1)));
  EXPECT_EQ(h.program.Query, typed);
}

TEST_F(OverLongWarning, ScrollsTheTipsAwayOneRowEach50Ms) {
  h.TypeLine(kTypingAt, typed);
  h.device.Type(kKeyAt, "x");
  SearchScreen(h.program);
  // At the first pause the tips box's top edge has gone: rows 11-25 are on
  // rows 10-24, and a light grey blank row has come in at row 25.
  const Picture before = SearchScreenPicture(14, 1);
  Picture expected(before.grid(), 1);
  expected.Text(47, 7, 7, typed);
  for (int row = 10; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      expected.at(column, row) = before.grid()[CellIndex(column, row + 1)];
  expected.Blank(1, 25, 80, 25, 7, 1);
  EXPECT_TRUE(SamePicture(h.ShownAt(kTypingAt).grid, expected));
}

TEST_F(OverLongWarning, AnExtendedKeyLeadsOnAndItsSecondCodeIsDrained) {
  // 40 characters wrap onto the prompt box's lower edge; the redraw mends it.
  const std::string long_text(40, 'q');
  h.TypeLine(kTypingAt, long_text);
  h.device.Press(kKeyAt, scan::kF1);
  h.device.Type(kKeyAt + 100, "zz");  // during the curtain: discarded too
  EXPECT_EQ(SearchScreen(h.program), ScreenId::kSearch);

  constexpr std::int64_t kSecondTypingAt = 2 * kKeyAt;
  h.TypeLine(kSecondTypingAt, "geben");
  EXPECT_EQ(SearchScreen(h.program), ScreenId::kResult);
  EXPECT_EQ(h.program.Query, "geben");  // no ';' (59) from F1, no "zz" in front
  EXPECT_TRUE(SamePicture(h.ShownAt(kSecondTypingAt - 1).grid, SearchScreenPicture(14, 1)));
}

TEST(SearchScreen, ThirtyCharactersSearchAndThirtyOneWarn) {
  const struct {
    int length;
    ScreenId next;
    int bells;
  } cases[] = {{30, ScreenId::kResult, 0}, {31, ScreenId::kSearch, 1}, {126, ScreenId::kSearch, 1}};
  for (const auto& c : cases) {
    Harness h;
    h.TypeLine(kTypingAt, std::string(static_cast<std::size_t>(c.length), 'a'));
    h.device.Type(2 * kTypingAt, " ");
    EXPECT_EQ(SearchScreen(h.program), c.next) << c.length;
    EXPECT_EQ(h.device.Bells().size(), static_cast<std::size_t>(c.bells)) << c.length;
  }
}

}  // namespace
}  // namespace szotar
