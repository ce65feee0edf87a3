#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "charset/charset.h"

namespace szotar {
namespace {

// DOS colour 0-7 to the ANSI colour that shows it.
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
// The VGA palette, 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A small terminal that understands just what a terminal would be sent, with
// autowrap off. Anything else fails the test: the renderer must not send
// sequences nobody checked.
class ModelTerminal {
 public:
  struct Shown {
    std::string glyph = " ";
    int foreground = -1;  // SGR number 30-37 / 90-97, -1 the default
    int background = -1;  // SGR number 40-47
    std::int64_t foreground_rgb = -1;
    std::int64_t background_rgb = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
  };

  ModelTerminal(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {}

  void Apply(const std::string& bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const unsigned char b = bytes[pos];
      if (b == 0x1b) {
        pos = Escape(bytes, pos);
      } else if (b == 7) {
        ++bells;
        ++pos;
      } else if (b == 0x18) {
        ++pos;  // CAN
      } else if (b < 0x20) {
        ADD_FAILURE() << "control byte " << int(b) << " sent";
        ++pos;
      } else {
        const std::size_t start = pos;
        DecodeUtf8(bytes, pos);
        Put(bytes.substr(start, pos - start));
      }
    }
  }

  const Shown& At(int column, int row) const { return cells_[(row - 1) * columns_ + (column - 1)]; }
  int cursor_column = 1, cursor_row = 1;
  bool cursor_visible = true;
  int cursor_style = 0;  // DECSCUSR
  int linux_cursor = 0;  // CSI ? n c
  bool autowrap = true;
  bool alternate_screen = false;
  int meta_sends_escape = 0;  // 0 as found, 1 on
  int meta_saved = -1;
  bool synchronized = false;
  bool line_drawing = false;  // G0 is the line-drawing set
  int bells = 0;

 private:
  void Put(const std::string& glyph) {
    Shown& cell = cells_[(cursor_row - 1) * columns_ + (cursor_column - 1)];
    cell = pen_;
    cell.glyph = line_drawing ? "acs:" + glyph : glyph;
    if (cursor_column < columns_) ++cursor_column;
  }

  std::size_t Escape(const std::string& bytes, std::size_t pos) {
    if (pos + 2 < bytes.size() && bytes[pos + 1] == '(') {  // G0: line drawing or ASCII
      if (bytes[pos + 2] == '0')
        line_drawing = true;
      else if (bytes[pos + 2] == 'B')
        line_drawing = false;
      else
        ADD_FAILURE() << "unexpected character set " << bytes[pos + 2];
      return pos + 3;
    }
    if (pos + 1 >= bytes.size() || bytes[pos + 1] != '[') {
      ADD_FAILURE() << "escape without [";
      return bytes.size();
    }
    std::size_t i = pos + 2;
    const bool private_mode = i < bytes.size() && bytes[i] == '?';
    if (private_mode) ++i;
    std::vector<int> params{0};
    bool given = false;
    while (i < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (bytes[i] - '0');
        given = true;
      }
      ++i;
    }
    std::string intermediate;
    while (i < bytes.size() && bytes[i] == ' ') intermediate += bytes[i++];
    if (i >= bytes.size()) {
      ADD_FAILURE() << "sequence cut short";
      return bytes.size();
    }
    const char final = bytes[i];
    const std::string text = bytes.substr(pos, i + 1 - pos);
    if (private_mode) {
      PrivateMode(params[0], final, text);
    } else if (intermediate == " " && final == 'q') {
      cursor_style = params[0];
    } else if (!intermediate.empty()) {
      ADD_FAILURE() << "unexpected sequence " << text.substr(1);
    } else if (final == 'H') {
      cursor_row = std::max(1, params[0]);
      cursor_column = params.size() > 1 ? std::max(1, params[1]) : 1;
      EXPECT_LE(cursor_row, rows_);
      EXPECT_LE(cursor_column, columns_);
    } else if (final == 'C') {
      cursor_column = std::min(columns_, cursor_column + (given ? params[0] : 1));
    } else if (final == 'm') {
      Sgr(params);
    } else if (final == 'J' && params[0] == 2) {
      for (Shown& cell : cells_) cell = Shown{" ", -1, pen_.background, -1, pen_.background_rgb};
    } else {
      ADD_FAILURE() << "unexpected sequence " << text.substr(1);
    }
    return i + 1;
  }

  void PrivateMode(int mode, char final, const std::string& text) {
    const bool set = final == 'h';
    if (final == 'c') {
      linux_cursor = mode;
    } else if (mode == 1036) {
      if (final == 's') meta_saved = meta_sends_escape;
      if (final == 'r' && meta_saved >= 0) meta_sends_escape = meta_saved;
      if (final == 'h') meta_sends_escape = 1;
    } else if (final != 'h' && final != 'l') {
      ADD_FAILURE() << "unexpected sequence " << text.substr(1);
    } else if (mode == 25) {
      cursor_visible = set;
    } else if (mode == 7) {
      autowrap = set;
    } else if (mode == 1049) {
      alternate_screen = set;
    } else if (mode == 2026) {
      synchronized = set;
    } else {
      ADD_FAILURE() << "unexpected mode " << text.substr(1);
    }
  }

  void Sgr(const std::vector<int>& params) {
    for (std::size_t k = 0; k < params.size(); ++k) {
      const int p = params[k];
      if (p == 0) {
        pen_ = Shown{};
      } else if (p == 1) {
        pen_.bold = true;
      } else if (p == 5) {
        pen_.blink = true;
      } else if (p == 7) {
        pen_.reverse = true;
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        pen_.foreground = p;
        pen_.foreground_rgb = -1;
      } else if (p >= 40 && p <= 47) {
        pen_.background = p;
        pen_.background_rgb = -1;
      } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
        const std::int64_t rgb = (params[k + 2] << 16) | (params[k + 3] << 8) | params[k + 4];
        if (p == 38) {
          pen_.foreground_rgb = rgb;
          pen_.foreground = -1;
        } else {
          pen_.background_rgb = rgb;
          pen_.background = -1;
        }
        k += 4;
      } else {
        ADD_FAILURE() << "unexpected SGR " << p;
      }
    }
  }

  int columns_, rows_;
  std::vector<Shown> cells_;
  Shown pen_;
};

std::string Glyph(std::uint8_t code) {
  std::string out;
  AppendUtf8(out, kCwiGlyphs[code]);
  return out;
}

int AnsiForeground(int dos) { return dos < 8 ? 30 + kDosToAnsi[dos] : 90 + kDosToAnsi[dos - 8]; }
int AnsiBackground(int dos) { return 40 + kDosToAnsi[dos]; }

// What a cell is sent as: a █ in the background colour (how the screens
// empty an area) as a blank, which looks the same.
std::string SentGlyph(const Cell& cell) {
  return cell.code == 219 && cell.colour == cell.background ? " " : Glyph(cell.code);
}

// What the 80x25 part of the model shows matches the grid, cell by cell.
void ExpectShows(const ModelTerminal& model, const Grid& grid, const std::string& when) {
  int mismatches = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = grid[CellIndex(column, row)];
      const ModelTerminal::Shown& shown = model.At(column, row);
      const bool same =
          shown.glyph == SentGlyph(cell) && shown.foreground == AnsiForeground(cell.colour) &&
          shown.background == AnsiBackground(cell.background) && shown.blink == cell.blink;
      if (!same && ++mismatches <= 3)
        ADD_FAILURE() << when << ": cell (" << column << "," << row << ") shows '" << shown.glyph
                      << "' " << shown.foreground << "/" << shown.background
                      << (shown.blink ? " blink" : "") << ", should be code " << int(cell.code)
                      << " colour " << int(cell.colour) << "/" << int(cell.background)
                      << (cell.blink ? " blink" : "");
    }
  }
}

ScreenView View(const Grid& grid, int column = 1, int row = 1, std::uint16_t shape = 0x0607) {
  return ScreenView{grid, column, row, shape};
}

Grid Filled(Cell cell) {
  Grid grid;
  grid.fill(cell);
  return grid;
}

TEST(TerminalRendererTest, ColoursMapDosToAnsi) {
  Grid grid = Filled(Cell{'x', 7, 0, false});
  for (int colour = 0; colour < 16; ++colour)
    grid[CellIndex(colour + 1, 1)] =
        Cell{'a', static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour % 8), false};
  grid[CellIndex(1, 2)] = Cell{'b', 9, 1, true};  // 137: blinking light blue
  TerminalRenderer renderer(TerminalKind::kAnsi);
  ModelTerminal model(80, 25);
  model.Apply(renderer.Frame(View(grid), 0));
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(model.At(colour + 1, 1).foreground, AnsiForeground(colour)) << "colour " << colour;
    EXPECT_EQ(model.At(colour + 1, 1).background, AnsiBackground(colour % 8))
        << "colour " << colour;
    EXPECT_FALSE(model.At(colour + 1, 1).bold);
  }
  EXPECT_EQ(model.At(1, 2).foreground, 94);
  EXPECT_EQ(model.At(1, 2).background, 44);
  EXPECT_TRUE(model.At(1, 2).blink);
  EXPECT_FALSE(model.At(2, 2).blink);  // blink turned off again after the cell
  ExpectShows(model, grid, "first frame");
}

TEST(TerminalRendererTest, TrueColourUsesTheVgaPalette) {
  Grid grid = Filled(Cell{'x', 7, 0, false});
  for (int colour = 0; colour < 16; ++colour)
    grid[CellIndex(colour + 1, 1)] =
        Cell{'a', static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour % 8), false};
  TerminalRenderer renderer(TerminalKind::kTrueColour);
  ModelTerminal model(80, 25);
  model.Apply(renderer.Frame(View(grid), 0));
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(model.At(colour + 1, 1).foreground_rgb, kVga[colour]) << "colour " << colour;
    EXPECT_EQ(model.At(colour + 1, 1).background_rgb, kVga[colour % 8]) << "colour " << colour;
  }
}

TEST(TerminalRendererTest, LinuxConsoleGetsBoldForBrightAndNoBlink) {
  Grid grid = Filled(Cell{' ', 7, 0, false});
  grid[CellIndex(1, 1)] = Cell{'a', 12, 1, false};  // light red on blue
  grid[CellIndex(2, 1)] = Cell{'b', 4, 1, false};   // red on blue: bold off again
  grid[CellIndex(3, 1)] = Cell{'c', 9, 0, true};    // blinking light blue
  TerminalRenderer renderer(TerminalKind::kLinuxConsole);
  ModelTerminal model(80, 25);
  const std::string enter = renderer.EnterSequence();
  const std::string frame = renderer.Frame(View(grid, 5, 5, 0x0607), 0);
  model.Apply(enter + frame);
  EXPECT_EQ(model.At(1, 1).foreground, 31);
  EXPECT_TRUE(model.At(1, 1).bold);
  EXPECT_EQ(model.At(1, 1).background, 44);
  EXPECT_EQ(model.At(2, 1).foreground, 31);
  EXPECT_FALSE(model.At(2, 1).bold);
  EXPECT_EQ(model.At(3, 1).foreground, 34);
  EXPECT_TRUE(model.At(3, 1).bold);
  EXPECT_FALSE(model.At(3, 1).blink);
  // No xterm modes, and the console's own cursor sizes instead of DECSCUSR
  // (CSI q sets the keyboard lights there).
  EXPECT_FALSE(model.alternate_screen);
  EXPECT_EQ(model.cursor_style, 0);
  EXPECT_EQ(model.linux_cursor, 2);
  EXPECT_EQ((enter + frame).find(" q"), std::string::npos);
  EXPECT_EQ(frame.find("2026"), std::string::npos);
  EXPECT_FALSE(model.autowrap);
  model.Apply(renderer.LeaveSequence());
  EXPECT_TRUE(model.autowrap);
  EXPECT_TRUE(model.cursor_visible);
  EXPECT_EQ(model.linux_cursor, 0);
}

// Without colours: white in bold, a coloured background in reverse video,
// blink as blink, and text in the background colour left out, through
// every change from one frame to the next.
TEST(TerminalRendererTest, MonochromeShowsVideoAttributesOnly) {
  std::mt19937 random(7);
  const auto random_cell = [&random] {
    const std::uint8_t codes[] = {'a', 'Z', 219, 223, 205, 147};
    return Cell{codes[random() % 6], static_cast<std::uint8_t>(random() % 16),
                static_cast<std::uint8_t>(random() % 8), random() % 5 == 0};
  };
  TerminalRenderer renderer(TerminalKind::kMonochrome);
  ModelTerminal model(80, 25);
  model.Apply(renderer.EnterSequence());
  Grid grid = Filled(Cell{219, 10, 0, false});
  for (int frame = 0; frame < 20; ++frame) {
    for (int k = 0; k < 300; ++k) grid[random() % grid.size()] = random_cell();
    const std::string bytes = renderer.Frame(View(grid), 0);
    model.Apply(bytes);
    int mismatches = 0;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = grid[CellIndex(column, row)];
        const ModelTerminal::Shown& shown = model.At(column, row);
        const std::string glyph = cell.colour == cell.background ? " " : Glyph(cell.code);
        const bool same = shown.glyph == glyph && shown.foreground == -1 &&
                          shown.background == -1 && shown.foreground_rgb == -1 &&
                          shown.background_rgb == -1 && shown.bold == (cell.colour == 15) &&
                          shown.reverse == (cell.background != 0) && shown.blink == cell.blink;
        if (!same && ++mismatches <= 3)
          ADD_FAILURE() << "frame " << frame << ": cell (" << column << "," << row << ") shows '"
                        << shown.glyph << "'" << (shown.bold ? " bold" : "")
                        << (shown.reverse ? " reverse" : "") << (shown.blink ? " blink" : "")
                        << " for code " << int(cell.code) << " colour " << int(cell.colour) << "/"
                        << int(cell.background) << (cell.blink ? " blink" : "");
      }
    }
  }
  // The match (white) stands out from text in any other colour.
  Grid line = Filled(Cell{' ', 10, 0, false});
  line[CellIndex(1, 1)] = Cell{'g', 10, 0, false};
  line[CellIndex(2, 1)] = Cell{'e', 15, 0, false};
  line[CellIndex(3, 1)] = Cell{'b', 10, 0, false};
  TerminalRenderer fresh(TerminalKind::kMonochrome);
  ModelTerminal shown(80, 25);
  shown.Apply(fresh.Frame(View(line), 0));
  EXPECT_FALSE(shown.At(1, 1).bold);
  EXPECT_TRUE(shown.At(2, 1).bold);
  EXPECT_FALSE(shown.At(3, 1).bold);
}

// An 8-bit terminal: letters in its set, boxes in its line-drawing set,
// the full block as a reverse blank, through every change from one frame to
// the next; the line-drawing set is left at the end of each frame.
TEST(TerminalRendererTest, EightBitTerminalGetsItsOwnGlyphs) {
  TerminfoEntry entry;
  entry.found = entry.cursor_addressing = true;
  entry.line_drawing_on = "\x1b(0";
  entry.line_drawing_off = "\x1b(B";
  entry.line_drawing_pairs = "qqxxllkkmmjjttuuoo``";
  std::string error;
  const auto latin2 = TerminalCharset::For("ISO-8859-2", entry, &error);
  ASSERT_TRUE(latin2) << error;
  const struct {
    std::uint8_t code;
    std::string shown;
    bool reverse;
  } glyphs[] = {
      {'a', "a", false},     {147, "\xF5", false},  {150, "\xFB", false},
      {201, "acs:l", false}, {205, "acs:q", false}, {186, "acs:x", false},
      {223, "acs:o", false}, {219, " ", true},      {174, "<", false},
  };
  std::mt19937 random(11);
  TerminalRenderer renderer(TerminalKind::kAnsi, *latin2);
  ModelTerminal model(80, 25);
  model.Apply(renderer.EnterSequence());
  Grid grid = Filled(Cell{'a', 7, 0, false});
  std::vector<int> kinds(grid.size(), 0);
  for (int frame = 0; frame < 20; ++frame) {
    for (int k = 0; k < 300; ++k) {
      const std::size_t at = random() % grid.size();
      kinds[at] = static_cast<int>(random() % std::size(glyphs));
      grid[at] = Cell{glyphs[kinds[at]].code, static_cast<std::uint8_t>(random() % 16),
                      static_cast<std::uint8_t>(random() % 8), false};
    }
    model.Apply(renderer.Frame(View(grid), 0));
    EXPECT_FALSE(model.line_drawing) << "frame " << frame;
    int mismatches = 0;
    for (std::size_t at = 0; at < grid.size(); ++at) {
      const ModelTerminal::Shown& shown =
          model.At(static_cast<int>(at % 80) + 1, static_cast<int>(at / 80) + 1);
      // A █ in the background colour is a plain blank, not a reverse one.
      const bool emptied = grid[at].code == 219 && grid[at].colour == grid[at].background;
      const bool same = shown.glyph == glyphs[kinds[at]].shown &&
                        shown.reverse == (glyphs[kinds[at]].reverse && !emptied) &&
                        shown.foreground == AnsiForeground(grid[at].colour) &&
                        shown.background == AnsiBackground(grid[at].background);
      if (!same && ++mismatches <= 3)
        ADD_FAILURE() << "frame " << frame << ": cell " << at << " shows '" << shown.glyph << "'"
                      << (shown.reverse ? " reverse" : "") << " for code " << int(grid[at].code);
    }
  }
  // Cut short inside the line-drawing set, the way out still leaves it.
  ModelTerminal cut(80, 25);
  cut.Apply("\x1b(0");
  cut.Apply(renderer.LeaveSequence());
  EXPECT_FALSE(cut.line_drawing);
}

// The notice for a small terminal in the terminal's set.
TEST(TerminalRendererTest, NoticeInTheTerminalsSet) {
  std::string error;
  const auto ascii = TerminalCharset::For("ANSI_X3.4-1968", TerminfoEntry{}, &error);
  ASSERT_TRUE(ascii) << error;
  TerminalRenderer renderer(TerminalKind::kAnsi, *ascii);
  renderer.SetSize(70, 20);
  const std::string notice = renderer.Frame(View(Filled(Cell{})), 0);
  EXPECT_NE(notice.find("Kerem, nagyitsa a terminalt legalabb 80x25 mereture (most 70x20)."),
            std::string::npos)
      << notice;
}

// A █ whose text colour is its background shows nothing: it goes out as a
// blank in the same colours, so that a selection copies blanks. Any other
// glyph in the background colour, and a █ in another colour, go out as they
// are; without colours every hidden glyph is left out.
TEST(TerminalRendererTest, AnEmptiedCellGoesOutAsABlank) {
  struct Case {
    TerminalKind kind;
    Cell cell;
    const char* sent;
  } cases[] = {
      {TerminalKind::kAnsi, {219, 0, 0, false}, " "},
      {TerminalKind::kAnsi, {219, 1, 1, false}, " "},
      {TerminalKind::kAnsi, {219, 1, 1, true}, " "},
      {TerminalKind::kAnsi, {219, 9, 1, false}, "█"},  // light blue on blue shows
      {TerminalKind::kAnsi, {219, 10, 0, false}, "█"},
      {TerminalKind::kAnsi, {223, 2, 2, false}, "▀"},
      {TerminalKind::kAnsi, {'A', 2, 2, false}, "A"},
      {TerminalKind::kTrueColour, {219, 4, 4, false}, " "},
      {TerminalKind::kTrueColour, {219, 12, 4, false}, "█"},
      {TerminalKind::kLinuxConsole, {219, 3, 3, false}, " "},
      {TerminalKind::kLinuxConsole, {219, 8, 0, false}, "█"},  // bold black is dark grey
      {TerminalKind::kMonochrome, {219, 5, 5, false}, " "},
      {TerminalKind::kMonochrome, {'A', 5, 5, false}, " "},
  };
  for (const Case& c : cases) {
    const std::string what =
        "code " + std::to_string(c.cell.code) + " colour " + std::to_string(c.cell.colour) + "/" +
        std::to_string(c.cell.background) + " kind " + std::to_string(static_cast<int>(c.kind));
    Grid grid = Filled(Cell{'x', 7, 0, false});
    grid[CellIndex(40, 12)] = c.cell;
    TerminalRenderer renderer(c.kind);
    renderer.Frame(View(grid), 0);
    grid[CellIndex(40, 12)] = Cell{'x', 7, 0, false};
    renderer.Frame(View(grid), 0);
    // Only the one cell changes: its bytes are the pen and the glyph.
    grid[CellIndex(40, 12)] = c.cell;
    const std::string bytes = renderer.Frame(View(grid), 0);
    EXPECT_NE(bytes.find(c.sent), std::string::npos) << what << ": " << bytes;
    if (std::string(c.sent) == " ") {
      EXPECT_EQ(bytes.find("█"), std::string::npos) << what;
    }
    ModelTerminal model(80, 25);
    model.Apply(renderer.Frame(View(Filled(Cell{'x', 7, 0, false})), 0));
    renderer.Forget();
    model.Apply(renderer.Frame(View(grid), 0));
    EXPECT_EQ(model.At(40, 12).glyph, c.sent) << what;
    // Without colours a coloured background is reverse video anyway.
    if (c.kind != TerminalKind::kMonochrome) {
      EXPECT_FALSE(model.At(40, 12).reverse) << what;
    }
    if (c.kind == TerminalKind::kAnsi) {
      EXPECT_EQ(model.At(40, 12).background, AnsiBackground(c.cell.background)) << what;
      EXPECT_EQ(model.At(40, 12).blink, c.cell.blink) << what;
    }
  }
}

TEST(TerminalRendererTest, DrawsEveryGlyphAndTheBottomRightCell) {
  Grid grid;
  for (int i = 0; i < kColumns * kRows; ++i)
    grid[i] = Cell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i % 16),
                   static_cast<std::uint8_t>((i / 16) % 8), i % 7 == 0};
  grid[CellIndex(80, 25)] = Cell{219, 14, 1, false};
  TerminalRenderer renderer(TerminalKind::kAnsi);
  ModelTerminal model(80, 25);
  model.Apply(renderer.EnterSequence() + renderer.Frame(View(grid), 0));
  EXPECT_FALSE(model.autowrap);
  ExpectShows(model, grid, "all glyphs");
  EXPECT_EQ(model.At(80, 25).glyph, "█");
  EXPECT_EQ(model.At(68, 2).glyph, "ő");  // cell 147 holds code 147
}

// Random changes, frame after frame: what the terminal shows always ends up
// as the grid, whatever the renderer leaves out or moves over.
TEST(TerminalRendererTest, DifferencesKeepTheTerminalInStep) {
  std::mt19937 random(1234);
  Grid grid = Filled(Cell{' ', 10, 0, false});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  ModelTerminal model(80, 25);
  model.Apply(renderer.Frame(View(grid), 0));
  const std::array<std::uint8_t, 6> codes = {' ', 'a', 147, 205, 219, 0};
  for (int frame = 0; frame < 300; ++frame) {
    const int changes = static_cast<int>(random() % 12);
    for (int k = 0; k < changes; ++k) {
      const int column = static_cast<int>(random() % 80) + 1;
      const int row = static_cast<int>(random() % 25) + 1;
      const int length = static_cast<int>(random() % 6) + 1;
      const Cell cell{codes[random() % codes.size()], static_cast<std::uint8_t>(random() % 16),
                      static_cast<std::uint8_t>(random() % 8), random() % 5 == 0};
      for (int c = column; c < column + length && c <= kColumns; ++c)
        grid[CellIndex(c, row)] = cell;
    }
    const int cursor_column = static_cast<int>(random() % 80) + 1;
    const int cursor_row = static_cast<int>(random() % 25) + 1;
    model.Apply(renderer.Frame(View(grid, cursor_column, cursor_row), 0));
    ExpectShows(model, grid, "frame " + std::to_string(frame));
    EXPECT_EQ(model.cursor_column, cursor_column) << "frame " << frame;
    EXPECT_EQ(model.cursor_row, cursor_row) << "frame " << frame;
    if (HasFailure()) break;
  }
}

TEST(TerminalRendererTest, SendsOnlyWhatChanged) {
  Grid grid = Filled(Cell{' ', 10, 0, false});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  const std::string first = renderer.Frame(View(grid, 10, 5), 0);
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(renderer.Frame(View(grid, 10, 5), 0), "");
  grid[CellIndex(40, 12)] = Cell{'x', 10, 0, false};
  const std::string one_cell = renderer.Frame(View(grid, 10, 5), 0);
  EXPECT_LT(one_cell.size(), 40u);
  EXPECT_NE(one_cell.find('x'), std::string::npos);
  // Synchronized output around every frame that sends anything.
  EXPECT_EQ(one_cell.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_TRUE(one_cell.ends_with("\x1b[?2026l"));
  // Forgetting what the terminal shows repaints it all.
  renderer.Forget();
  EXPECT_GT(renderer.Frame(View(grid, 10, 5), 0).size(), 2000u);
}

TEST(TerminalRendererTest, BellsGoOutWithTheFrame) {
  Grid grid = Filled(Cell{' ', 7, 0, false});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  ModelTerminal model(80, 25);
  model.Apply(renderer.Frame(View(grid), 1));
  EXPECT_EQ(model.bells, 1);
  model.Apply(renderer.Frame(View(grid), 2));  // nothing else changed
  EXPECT_EQ(model.bells, 3);
  model.Apply(renderer.Frame(View(grid), 0));
  EXPECT_EQ(model.bells, 3);
}

TEST(TerminalRendererTest, CursorShapesAndVisibility) {
  struct ShapeCase {
    std::uint16_t shape;
    bool visible;
    bool block;
  };
  const std::vector<ShapeCase> cases = {
      {0x0607, true, false},  // the usual underline
      {0x0007, true, true},   // a full cell
      {0x000D, true, true},   {0x2000, false, false},
      {0x2607, false, false}, {0x0607, true, false},  // shown again after hiding
  };
  Grid grid = Filled(Cell{' ', 7, 0, false});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  ModelTerminal model(80, 25);
  model.Apply(renderer.EnterSequence());
  EXPECT_FALSE(model.cursor_visible);
  for (const ShapeCase& c : cases) {
    model.Apply(renderer.Frame(View(grid, 33, 7, c.shape), 0));
    EXPECT_EQ(model.cursor_visible, c.visible) << std::hex << c.shape;
    if (!c.visible) continue;
    EXPECT_EQ(model.cursor_column, 33);
    EXPECT_EQ(model.cursor_row, 7);
    // DECSCUSR: 1 and 2 are blocks, 3 and 4 underlines.
    EXPECT_EQ(model.cursor_style == 1 || model.cursor_style == 2, c.block) << std::hex << c.shape;
    EXPECT_EQ(model.cursor_style == 3 || model.cursor_style == 4, !c.block) << std::hex << c.shape;
  }
}

TEST(TerminalRendererTest, LeavingUndoesEverythingEnteringDid) {
  Grid grid = Filled(Cell{' ', 14, 1, true});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  ModelTerminal model(80, 25);
  model.Apply(renderer.EnterSequence());
  EXPECT_TRUE(model.alternate_screen);
  EXPECT_FALSE(model.autowrap);
  EXPECT_EQ(model.meta_sends_escape, 1);
  model.Apply(renderer.Frame(View(grid, 1, 1, 0x0007), 0));
  // A frame cut short by a signal leaves synchronized output on; the way
  // back must end it too.
  model.Apply("\x1b[?2026h");
  model.Apply(renderer.LeaveSequence());
  EXPECT_FALSE(model.alternate_screen);
  EXPECT_TRUE(model.autowrap);
  EXPECT_TRUE(model.cursor_visible);
  EXPECT_EQ(model.cursor_style, 0);
  EXPECT_EQ(model.meta_sends_escape, 0);
  EXPECT_FALSE(model.synchronized);
  model.Apply("z");  // colours reset
  EXPECT_EQ(model.At(1, 1).foreground, -1);
  EXPECT_EQ(model.At(1, 1).background, -1);
  EXPECT_FALSE(model.At(1, 1).blink);
}

TEST(TerminalRendererTest, LargerTerminalShowsTheConsoleTopLeftOnBlack) {
  Grid grid = Filled(Cell{'#', 15, 4, false});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  renderer.SetSize(100, 30);
  ModelTerminal model(100, 30);
  model.Apply(renderer.Frame(View(grid, 80, 25), 0));
  ExpectShows(model, grid, "100x30");
  for (const auto& [column, row] :
       std::vector<std::pair<int, int>>{{81, 1}, {100, 1}, {81, 25}, {1, 26}, {100, 30}}) {
    EXPECT_EQ(model.At(column, row).glyph, " ") << column << "," << row;
    EXPECT_EQ(model.At(column, row).background, 40) << column << "," << row;
  }
  EXPECT_EQ(model.cursor_column, 80);
  EXPECT_EQ(model.cursor_row, 25);
}

TEST(TerminalRendererTest, SmallerTerminalShowsANoticeThenRedrawsWhenItFits) {
  Grid grid = Filled(Cell{'#', 15, 4, false});
  TerminalRenderer renderer(TerminalKind::kAnsi);
  renderer.SetSize(60, 20);
  ModelTerminal small(60, 20);
  small.Apply(renderer.Frame(View(grid), 0));
  std::string row1;
  for (int column = 1; column <= 60; ++column) row1 += small.At(column, 1).glyph;
  EXPECT_NE(row1.find("80x25"), std::string::npos) << row1;
  // Nothing of the console.
  for (int row = 1; row <= 20; ++row)
    for (int column = 1; column <= 60; ++column)
      ASSERT_NE(small.At(column, row).glyph, "#") << column << "," << row;
  EXPECT_FALSE(small.cursor_visible);
  grid[CellIndex(1, 1)].code = 'x';
  EXPECT_EQ(renderer.Frame(View(grid), 0), "");  // the notice stays as it is
  // Too narrow for the whole notice: it is cut at the edge, never wrapped.
  renderer.SetSize(20, 3);
  ModelTerminal tiny(20, 3);
  tiny.Apply(renderer.Frame(View(grid), 0));
  std::string row2;
  for (int column = 1; column <= 20; ++column) row2 += tiny.At(column, 2).glyph;
  EXPECT_EQ(row2, "Please enlarge the t");
  EXPECT_EQ(tiny.At(1, 3).glyph, " ");
  renderer.SetSize(80, 25);
  ModelTerminal fits(80, 25);
  fits.Apply(renderer.Frame(View(grid, 3, 4), 0));
  ExpectShows(fits, grid, "after growing to 80x25");
  EXPECT_TRUE(fits.cursor_visible);
}

}  // namespace
}  // namespace szotar
