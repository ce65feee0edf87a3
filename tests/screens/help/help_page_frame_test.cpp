// What every help page shares: the frame in grey, the blinking title and
// the footer of key hints, with the grey hint on the first and last page.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "charset/charset.h"
#include "help_test_support.h"
#include "screens/help/help_pages.h"

namespace szotar {
namespace {

using test_support::HelpRun;

struct Colours {
  int text, background;
  friend std::ostream& operator<<(std::ostream& out, const Colours& c) {
    return out << "colour " << c.text << " on " << c.background;
  }
};

class HelpPageFrame : public ::testing::TestWithParam<std::tuple<int, Colours>> {
 protected:
  int page() const { return std::get<0>(GetParam()); }
  ColourSettings colours() const {
    const Colours c = std::get<1>(GetParam());
    return {static_cast<std::uint16_t>(c.text), static_cast<std::uint16_t>(c.background)};
  }
};

// The frame's glyph at (column, row), or 0 inside the frame.
int FrameGlyph(int column, int row) {
  const bool left = column == 1, right = column == 80;
  switch (row) {
    case 1:
      return left ? 201 : right ? 187 : 205;
    case 3:
      return left ? 199 : right ? 182 : 196;
    case 24:
      return left ? 200 : right ? 188 : 205;
    default:
      return left || right ? 186 : 0;
  }
}

TEST_P(HelpPageFrame, FrameIsGreyTitleBlinksRowTwentyFiveStaysBlank) {
  HelpRun run(colours());
  run.ShowPage(page());
  const Console& console = run.console;
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column) {
      const int glyph = FrameGlyph(column, row);
      if (glyph == 0) continue;
      const Cell& cell = console.At(column, row);
      EXPECT_EQ(cell.code, glyph) << column << "," << row;
      EXPECT_EQ(cell.colour, 7) << column << "," << row;
      EXPECT_FALSE(cell.blink) << column << "," << row;
      EXPECT_EQ(cell.background, colours().BackgroundColour) << column << "," << row;
    }

  EXPECT_EQ(TextAt(console, 37, 2, 6), "Help " + std::to_string(page()));
  for (int column = 2; column <= 79; ++column) {
    const Cell& cell = console.At(column, 2);
    const bool title = column >= 37 && column <= 42;
    EXPECT_EQ(cell.blink, title) << column;
    if (title)
      EXPECT_EQ(cell.colour, 9) << column;  // 137: light blue, blinking
    else
      EXPECT_EQ(cell.code, ' ') << column;
  }

  EXPECT_EQ(RowText(console, 25), std::string(80, ' '));
}

// The footer as it shows: each run of cells with its colour, blanks between
// the hints included, since they are written with the hints.
struct FooterRun {
  int column, colour;
  const char* text;
};

std::vector<FooterRun> ExpectedFooter(int page) {
  if (page == 1)
    return {{5, 15, "Következő : « PgUp »         "},
            {34, 7, "Előző : « PgDn »         "},
            {59, 15, "Vége : « End »"}};
  if (page == 7)
    return {{5, 7, "Következő : « PgUp »"},
            {25, 15, "         Előző : « PgDn »         Vége : « End »"}};
  return {{5, 15, "Következő : « PgUp »         Előző : « PgDn »         Vége : « End »"}};
}

TEST_P(HelpPageFrame, FooterHintsAreWhiteAndTheUselessOneGrey) {
  HelpRun run(colours());
  run.ShowPage(page());
  for (const auto& expected : ExpectedFooter(page())) {
    const int length = static_cast<int>(Utf8ToCwi(expected.text)->size());
    EXPECT_EQ(TextAt(run.console, expected.column, 23, length), expected.text);
    EXPECT_EQ(ColourOf(run.console, expected.column, 23, length), expected.colour)
        << "column " << expected.column;
    for (int c = expected.column; c < expected.column + length; ++c)
      EXPECT_FALSE(run.console.At(c, 23).blink) << c;
  }
  EXPECT_EQ(TextAt(run.console, 2, 23, 3), "   ");
  EXPECT_EQ(TextAt(run.console, 73, 23, 7), "       ");
  EXPECT_EQ(TextAt(run.console, 2, 22, 78), std::string(78, ' '));  // row 22 stays empty
}

INSTANTIATE_TEST_SUITE_P(
    AllPages, HelpPageFrame,
    ::testing::Combine(::testing::Range(1, 8),
                       // Grey on grey: the frame and the grey hint vanish, but stay 7.
                       ::testing::Values(Colours{14, 1}, Colours{2, 7})));

// The footer's pieces as written, compared as data so that the trailing
// blanks of page 1's hints, which the eye cannot see, count too.
TEST(HelpFooter, PiecesPerPageWithTheirLengthsAndColours) {
  struct Expected {
    int column, colour, characters;
    const char* text;
  };
  const auto check = [](int page, std::vector<Expected> expected) {
    SCOPED_TRACE("page " + std::to_string(page));
    const auto footer = HelpFooter(page);
    ASSERT_EQ(footer.size(), expected.size());
    for (std::size_t i = 0; i < footer.size(); ++i) {
      EXPECT_EQ(footer[i].row, 23);
      EXPECT_EQ(footer[i].column, expected[i].column);
      EXPECT_EQ(footer[i].colour, expected[i].colour);
      EXPECT_EQ(static_cast<int>(footer[i].text.size()), expected[i].characters);
      EXPECT_EQ(std::string(footer[i].text), *Utf8ToCwi(expected[i].text));
    }
  };
  check(1, {{5, 15, 29, "Következő : « PgUp »         "},
            {34, 7, 25, "Előző : « PgDn »         "},
            {59, 15, 14, "Vége : « End »"}});
  for (int page = 2; page <= 6; ++page)
    check(page,
          {{5, 15, 68, "Következő : « PgUp »         Előző : « PgDn »         Vége : « End »"}});
  check(7, {{5, 15, 68, "                             Előző : « PgDn »         Vége : « End »"},
            {5, 7, 20, "Következő : « PgUp »"}});
}

}  // namespace
}  // namespace szotar
