#include "terminal/terminal_renderer.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "charset/charset.h"

namespace szotar {

namespace {

constexpr std::string_view kCsi = "\x1b[";

constexpr std::uint8_t kFullBlock = 219;

// The VGA text mode's sixteen colours as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// DOS numbers colours blue-green-red from bit 0, ANSI red-green-blue.
int AnsiIndex(int dos) { return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

void AppendRgb(std::string& out, int selector, int colour) {
  const std::uint32_t rgb = kVgaPalette[static_cast<std::size_t>(colour)];
  AppendNumber(out, selector);
  out += ";2;";
  AppendNumber(out, static_cast<int>(rgb >> 16));
  out += ';';
  AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
  out += ';';
  AppendNumber(out, static_cast<int>(rgb & 0xFF));
}

// Cursor shapes: kHiddenCursor hides; a shape from the cell's top line is a block,
// any other an underline. Both blink, as the PC's cursor does.
constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3;
int CursorStyle(std::uint16_t shape) {
  return ((shape >> 8) & 0x1F) == 0 ? kBlinkingBlock : kBlinkingUnderline;
}

}  // namespace

std::string TerminalRenderer::EnterSequence() const {
  if (kind_ == TerminalKind::kLinuxConsole)
    return charset_.enable_line_drawing() + "\x1b[0m\x1b[?7l\x1b[?25l";
  // Alternate screen; save xterm's metaSendsEscape, then turn it on, so that
  // Alt+letter comes as ESC letter and not as an 8-bit character.
  return "\x1b[?1049h\x1b[?1036s\x1b[?1036h" + charset_.enable_line_drawing() +
         "\x1b[0m\x1b[?7l\x1b[?25l";
}

std::string TerminalRenderer::LeaveSequence() const {
  // Back to the ordinary character set first, in case a frame was cut short.
  const std::string& plain = charset_.line_drawing_off();
  // The Linux console has no alternate screen: clear what was drawn.
  if (kind_ == TerminalKind::kLinuxConsole)
    return plain + "\x1b[0m\x1b[?7h\x1b[?0c\x1b[?25h\x1b[2J\x1b[H";
  // Synchronized output off too.
  return plain + "\x1b[?2026l\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1036r\x1b[?1049l";
}

void TerminalRenderer::SetSize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  Forget();
}

void TerminalRenderer::Forget() {
  shown_valid_ = false;
  notice_shown_ = false;
  pen_known_ = false;
  line_drawing_ = false;
  cursor_column_ = cursor_row_ = 0;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

TerminalRenderer::Pen TerminalRenderer::PenOf(const Cell& cell) const {
  return {cell.colour, cell.background, cell.blink, charset_.Glyph(GlyphOf(cell)).reverse};
}

TerminalRenderer::Pen TerminalRenderer::Shown(const Pen& pen) const {
  switch (kind_) {
    case TerminalKind::kLinuxConsole:
      // SGR 5 would brighten the background there.
      return {pen.colour, pen.background, false, pen.reverse};
    case TerminalKind::kMonochrome:
      // Only what the attributes can tell apart.
      return {pen.colour == 15 ? 15 : 7, pen.background != 0 ? 7 : 0, pen.blink, pen.reverse};
    default:
      return pen;
  }
}

TerminalRenderer::Attributes TerminalRenderer::AttributesOf(const Pen& pen) const {
  switch (kind_) {
    case TerminalKind::kLinuxConsole:
      // Its eight colours are brightened by bold.
      return {.bold = pen.colour >= 8, .reverse = pen.reverse};
    case TerminalKind::kMonochrome:
      // White, the colour that marks what matters (the match), in bold; a
      // coloured background as reverse video.
      return {.bold = pen.colour == 15,
              .blink = pen.blink,
              .reverse = (pen.background != 0) != pen.reverse};
    default:
      return {.blink = pen.blink, .reverse = pen.reverse};
  }
}

std::uint8_t TerminalRenderer::GlyphOf(const Cell& cell) const {
  // Text written in the background colour is hidden; without colours it
  // must be left out, or a █ painted to empty an area would show.
  if (kind_ == TerminalKind::kMonochrome && cell.colour == cell.background) return ' ';
  // The screens empty an area with █ in the background colour: a blank
  // shows the same, and a mouse selection or a copy then takes blanks.
  if (cell.code == kFullBlock && cell.colour == cell.background) return ' ';
  return cell.code;
}

void TerminalRenderer::AppendColours(std::string& out, const Pen& pen, bool all) const {
  bool first = true;
  const auto separator = [&out, &first] {
    if (!first) out += ';';
    first = false;
  };
  const bool colour = all || pen.colour != pen_.colour;
  const bool background = all || pen.background != pen_.background;
  switch (kind_) {
    case TerminalKind::kMonochrome:
      break;
    case TerminalKind::kAnsi:
    case TerminalKind::kLinuxConsole: {
      // The Linux console has only the eight colours: bold brightens them.
      const bool bright = kind_ == TerminalKind::kAnsi && pen.colour >= 8;
      if (colour) {
        separator();
        AppendNumber(out, (bright ? 90 : 30) + AnsiIndex(pen.colour & 7));
      }
      if (background) {
        separator();
        AppendNumber(out, 40 + AnsiIndex(pen.background));
      }
      break;
    }
    case TerminalKind::kTrueColour:
      if (colour) {
        separator();
        AppendRgb(out, 38, pen.colour);
      }
      if (background) {
        separator();
        AppendRgb(out, 48, pen.background);
      }
      break;
  }
}

void TerminalRenderer::SetPen(std::string& out, const Pen& wanted) {
  const Pen pen = Shown(wanted);
  if (pen_known_ && pen == pen_) return;
  const Attributes now = AttributesOf(pen);
  const Attributes was = pen_known_ ? AttributesOf(pen_) : Attributes{};
  // An attribute turning off needs SGR 0, and then everything again.
  const bool reset = !pen_known_ || (was.bold && !now.bold) || (was.blink && !now.blink) ||
                     (was.reverse && !now.reverse);
  out += kCsi;
  const std::size_t start = out.size();
  if (reset) out += "0;";
  if (now.bold && (reset || !was.bold)) out += "1;";
  if (now.blink && (reset || !was.blink)) out += "5;";
  if (now.reverse && (reset || !was.reverse)) out += "7;";
  AppendColours(out, pen, reset);
  if (out.size() > start && out.back() == ';') out.pop_back();
  out += 'm';
  pen_ = pen;
  pen_known_ = true;
}

void TerminalRenderer::SetLineDrawing(std::string& out, bool on) {
  if (on == line_drawing_) return;
  out += on ? charset_.line_drawing_on() : charset_.line_drawing_off();
  line_drawing_ = on;
}

void TerminalRenderer::PutGlyph(std::string& out, const TerminalGlyph& glyph, int column) {
  SetLineDrawing(out, glyph.line_drawing);
  out += glyph.bytes;
  // With autowrap off the cursor stays in the last column; do not guess.
  cursor_column_ = column < kColumns ? column + 1 : 0;
}

void TerminalRenderer::MoveTo(std::string& out, int column, int row, const Grid& grid) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  if (cursor_row_ == row && cursor_column_ > 0 && column > cursor_column_) {
    const int gap = column - cursor_column_;
    std::string forward(kCsi);
    if (gap > 1) AppendNumber(forward, gap);
    forward += 'C';
    // The cells skipped over show what they should; writing them again in the
    // current pen can be shorter than a cursor move.
    std::string rewrite;
    bool can_rewrite = pen_known_;
    for (int c = cursor_column_; can_rewrite && c < column; ++c) {
      const Cell& cell = grid[CellIndex(c, row)];
      const TerminalGlyph& glyph = charset_.Glyph(GlyphOf(cell));
      can_rewrite = Shown(PenOf(cell)) == pen_ && glyph.line_drawing == line_drawing_;
      rewrite += glyph.bytes;
      if (rewrite.size() >= forward.size()) can_rewrite = false;
    }
    out += can_rewrite ? rewrite : forward;
    cursor_column_ = column;
    return;
  }
  out += kCsi;
  if (row > 1) AppendNumber(out, row);
  if (column > 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
  cursor_column_ = column;
  cursor_row_ = row;
}

void TerminalRenderer::AppendNotice(std::string& out) {
  const std::string needed = std::to_string(kColumns) + "x" + std::to_string(kRows);
  const std::string now = std::to_string(columns_) + "x" + std::to_string(rows_);
  // Before the first screen a key may leave; once the program runs, keys
  // are dropped, since what they did could not be seen.
  const std::string lines[] = {
      "Kérem, nagyítsa a terminált legalább " + needed + " méretűre (most " + now + ").",
      "Please enlarge the terminal to at least " + needed + " (now " + now + ").",
      "",
      screen_drawn_ ? "Amíg kicsi, a leütött billentyűk elvesznek."
                    : "Kilépés: q vagy Esc (Ctrl-C is).",
      screen_drawn_ ? "Keys typed while it is too small are dropped."
                    : "To leave: q or Esc (or Ctrl-C).",
  };
  out += "\x1b[0m\x1b[2J\x1b[?25l";
  for (int row = 1; row <= rows_ && row <= static_cast<int>(std::size(lines)); ++row) {
    const std::string& text = lines[row - 1];
    out += kCsi;
    if (row > 1) AppendNumber(out, row);
    out += 'H';
    // Clipped to the width: autowrap is off, but stay within the terminal.
    int width = 0;
    for (std::size_t pos = 0; pos < text.size() && width < columns_; ++width) {
      const std::size_t start = pos;
      const char32_t c = DecodeUtf8(text, pos);
      if (charset_.utf8())
        out.append(text, start, pos - start);
      else
        out += charset_.Text(c);
    }
  }
  notice_shown_ = true;
  shown_valid_ = false;
  pen_known_ = false;
  cursor_column_ = cursor_row_ = 0;
  cursor_visible_ = 0;
}

void TerminalRenderer::PaintOutside(std::string& out) {
  // A larger terminal shows the console at the top left, on black. Blanks
  // are painted rather than erased: not every terminal erases in colour.
  if (columns_ == kColumns && rows_ == kRows) return;
  SetPen(out, Pen{7, 0, false});
  for (int row = 1; row <= rows_; ++row) {
    const int first = row <= kRows ? kColumns + 1 : 1;
    if (first > columns_) continue;
    out += kCsi;
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, first);
    out += 'H';
    out.append(static_cast<std::size_t>(columns_ - first + 1), ' ');
  }
  cursor_column_ = cursor_row_ = 0;
}

void TerminalRenderer::PlaceCursor(std::string& out, const ScreenView& view) {
  if (view.cursor_shape & kHiddenCursor) {
    if (cursor_visible_ != 0) out += "\x1b[?25l";
    cursor_visible_ = 0;
    return;
  }
  MoveTo(out, view.cursor_column, view.cursor_row, view.grid);
  const int style = CursorStyle(view.cursor_shape);
  if (style != cursor_style_) {
    out += kCsi;
    if (kind_ == TerminalKind::kLinuxConsole) {
      out += style == kBlinkingBlock ? "?6c" : "?2c";  // its own cursor sizes
    } else {
      AppendNumber(out, style);
      out += " q";
    }
    cursor_style_ = style;
  }
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

std::string TerminalRenderer::Frame(const ScreenView& view, int bells) {
  std::string out;
  if (!Fits()) {
    if (!notice_shown_) AppendNotice(out);
  } else {
    const bool full = !shown_valid_;
    if (full) PaintOutside(out);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const int index = CellIndex(column, row);
        const Cell& cell = view.grid[index];
        if (!full && shown_[index] == cell) continue;
        MoveTo(out, column, row, view.grid);
        SetPen(out, PenOf(cell));
        PutGlyph(out, charset_.Glyph(GlyphOf(cell)), column);
      }
    }
    SetLineDrawing(out, false);
    shown_ = view.grid;
    shown_valid_ = true;
    screen_drawn_ = true;
    PlaceCursor(out, view);
  }
  out.append(static_cast<std::size_t>(bells), '\a');
  if (out.empty() || kind_ == TerminalKind::kLinuxConsole) return out;
  // Synchronized output: the terminal shows the frame at once, not half-drawn.
  return "\x1b[?2026h" + out + "\x1b[?2026l";
}

}  // namespace szotar
