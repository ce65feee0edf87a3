// Test support for the screens: a program on the headless device over a
// temporary dictionary that keeps every presented picture, and an expected
// picture painted from the screen's description, compared cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "charset/charset.h"
#include "console/console.h"
#include "screens/kit/program.h"
#include "screens/run_program.h"
#include "support/cwi_text.h"
#include "support/dictionary_dir.h"
#include "support/headless_device.h"

namespace szotar::test_support {

// One presentation of the console: what the user would have seen.
struct Snapshot {
  std::int64_t at_ms;
  Grid grid;
  int cursor_column, cursor_row;
  std::uint16_t cursor_shape;
};

// A program on the headless device over a temporary dictionary.
struct Harness {
  explicit Harness(ColourSettings colours = {}) {
    program.Colours = colours;
    device.on_present = [this](const ScreenView& view, std::int64_t at_ms) {
      shots.push_back({at_ms, view.grid, view.cursor_column, view.cursor_row, view.cursor_shape});
    };
  }

  // The last picture presented at or before `at_ms`.
  const Snapshot& ShownAt(std::int64_t at_ms) const {
    const Snapshot* found = nullptr;
    for (const auto& shot : shots)
      if (shot.at_ms <= at_ms) found = &shot;
    if (found == nullptr) throw std::logic_error("nothing presented by then");
    return *found;
  }
  // The pictures presented at exactly `at_ms`, in order.
  std::vector<const Snapshot*> ShotsAt(std::int64_t at_ms) const {
    std::vector<const Snapshot*> out;
    for (const auto& shot : shots)
      if (shot.at_ms == at_ms) out.push_back(&shot);
    return out;
  }

  // A line typed at `at_ms` and ended with Enter.
  void TypeLine(std::int64_t at_ms, std::string_view utf8) {
    device.Type(at_ms, utf8);
    device.TypeCode(at_ms, 13);
  }

  // The state a curtain transition leaves: blank in the user's colours.
  void ClearInUserColours() {
    console.SetBackground(program.Colours.BackgroundColour);
    console.SetTextColour(program.Colours.TextColour);
    console.ClearScreen();
  }

  // A query typed on the search screen, as the result screen finds it.
  void EnterQuery(std::string_view utf8) {
    program.Query = Cwi(utf8);
    ClearInUserColours();
  }

  // Runs screen after screen from `first` until the end or until the
  // script has no key for a wait; returns the screens entered.
  std::vector<ScreenId> RunFrom(ScreenId first, int limit = 40) {
    std::vector<ScreenId> entered;
    try {
      for (ScreenId next = first; next != ScreenId::kEnd && limit-- > 0;) {
        entered.push_back(next);
        next = RunScreen(next, program);
      }
    } catch (const ScriptEnded&) {
    }
    return entered;
  }

  HeadlessDevice device;
  Console console{device};
  DictionaryDir dictionary;
  Program program{console, dictionary.dir()};
  std::vector<Snapshot> shots;
};

// An expected screen, painted from the description of a screen: blanks,
// texts, frames and runs of glyphs, each in given colours.
class Picture {
 public:
  // Every cell blank in `colour` on `background`; later paint uses
  // `background` unless SetBackground says otherwise.
  Picture(int colour, int background) : background_(background) {
    grid_.fill(Cell{' ', Byte(colour), Byte(background), false});
  }
  explicit Picture(const Grid& grid, int background) : grid_(grid), background_(background) {}

  Picture& SetBackground(int background) {
    background_ = background;
    return *this;
  }
  // A text on one row from (column, row); a colour of 16 or more blinks.
  Picture& Text(int column, int row, int colour, std::string_view utf8) {
    for (const char c : Cwi(utf8)) Put(column++, row, static_cast<std::uint8_t>(c), colour);
    return *this;
  }
  // One glyph in every cell of a rectangle.
  Picture& Fill(int left, int top, int right, int bottom, std::string_view glyph, int colour) {
    const auto code = static_cast<std::uint8_t>(Cwi(glyph).at(0));
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) Put(c, r, code, colour);
    return *this;
  }
  // Blanks in `colour` on `background`, whatever the pen's background.
  Picture& Blank(int left, int top, int right, int bottom, int colour, int background) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        grid_[CellIndex(c, r)] = Cell{' ', Byte(colour), Byte(background), false};
    return *this;
  }
  // A double-line frame: corners, = edges on the top and bottom rows, ║ on
  // the side columns, and a ╟─╢ rule on `rule_row` when it is given.
  Picture& Frame(int left, int top, int right, int bottom, int colour, int rule_row = 0) {
    Fill(left + 1, top, right - 1, top, "═", colour);
    Fill(left + 1, bottom, right - 1, bottom, "═", colour);
    if (bottom > top + 1) {
      Fill(left, top + 1, left, bottom - 1, "║", colour);
      Fill(right, top + 1, right, bottom - 1, "║", colour);
    }
    if (rule_row != 0) {
      Fill(left, rule_row, left, rule_row, "╟", colour);
      Fill(left + 1, rule_row, right - 1, rule_row, "─", colour);
      Fill(right, rule_row, right, rule_row, "╢", colour);
    }
    Fill(left, top, left, top, "╔", colour);
    Fill(right, top, right, top, "╗", colour);
    Fill(left, bottom, left, bottom, "╚", colour);
    Fill(right, bottom, right, bottom, "╝", colour);
    return *this;
  }

  const Grid& grid() const { return grid_; }
  Cell& at(int column, int row) { return grid_[CellIndex(column, row)]; }

 private:
  static std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }
  void Put(int column, int row, std::uint8_t code, int colour) {
    grid_[CellIndex(column, row)] =
        Cell{code, Byte(colour % 16), Byte(background_ % 8), colour >= 16};
  }

  Grid grid_{};
  int background_;
};

inline std::string Describe(const Cell& cell) {
  std::string glyph;
  AppendUtf8(glyph, kCwiGlyphs[cell.code]);
  std::ostringstream out;
  out << "'" << glyph << "' (" << int(cell.code) << ") colour " << int(cell.colour) << " on "
      << int(cell.background) << (cell.blink ? " blinking" : "");
  return out.str();
}

// Every cell of `actual` against the picture; lists the first differences.
inline ::testing::AssertionResult SamePicture(const Grid& actual, const Picture& expected) {
  std::ostringstream out;
  int differences = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& want = expected.grid()[CellIndex(column, row)];
      const Cell& got = actual[CellIndex(column, row)];
      if (want == got) continue;
      if (++differences <= 12)
        out << "\n  (" << column << "," << row << "): expected " << Describe(want) << ", got "
            << Describe(got);
    }
  if (differences == 0) return ::testing::AssertionSuccess();
  std::ostringstream rows;
  for (int row = 1; row <= kRows; ++row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column)
      AppendUtf8(text, kCwiGlyphs[actual[CellIndex(column, row)].code]);
    rows << "\n  " << (row < 10 ? " " : "") << row << "|" << text << "|";
  }
  return ::testing::AssertionFailure()
         << differences << " cells differ:" << out.str() << "\n  the screen was:" << rows.str();
}

// A run of glyphs of a presented picture, as UTF-8.
inline std::string GridText(const Grid& grid, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    AppendUtf8(text, kCwiGlyphs[grid[CellIndex(c, row)].code]);
  return text;
}

inline std::string Repeat(std::string_view utf8, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += utf8;
  return out;
}

// The delays of a run as one list, for comparing the timing.
inline std::vector<int> Times(std::initializer_list<std::pair<int, int>> count_and_ms) {
  std::vector<int> out;
  for (const auto& [count, ms] : count_and_ms) out.insert(out.end(), count, ms);
  return out;
}

}  // namespace szotar::test_support
