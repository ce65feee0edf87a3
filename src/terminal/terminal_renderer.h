// Draws the console on a real terminal: the bytes (glyphs in the terminal's
// character set, ANSI colours, cursor moves) that bring the terminal from what it shows to what
// the console holds. Pure: it only builds strings and remembers what the
// terminal shows; the device writes them.
#pragma once

#include <string>

#include "console/device.h"
#include "terminal/terminal_charset.h"

namespace szotar {

enum class TerminalKind {
  kAnsi,          // 16 colours: SGR 30-37, 90-97, 40-47
  kTrueColour,    // the exact VGA palette through SGR 38;2 / 48;2
  kLinuxConsole,  // 8 colours with bold for bright; no blink, no xterm modes
  kMonochrome,    // no colours (vt100): bold for white, reverse video for a background
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalKind kind, TerminalCharset charset = {})
      : kind_(kind), charset_(std::move(charset)) {}

  // Written on taking over the terminal (and again after a stop): the
  // alternate screen, autowrap off, Alt as an ESC prefix, cursor hidden.
  std::string EnterSequence() const;
  // Undoes EnterSequence: main screen, autowrap on, the cursor visible with
  // the terminal's own shape, colours reset.
  std::string LeaveSequence() const;

  // The terminal's size; what it shows is then unknown.
  void SetSize(int columns, int rows);
  // What the terminal shows is unknown: the next frame repaints everything.
  void Forget();

  // The terminal is large enough for the console (else it shows a notice).
  bool Fits() const { return columns_ >= kColumns && rows_ >= kRows; }
  TerminalKind kind() const { return kind_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // A frame of the console has been drawn: the program's screens have begun.
  bool ScreenDrawn() const { return screen_drawn_; }

  // The bytes that make the terminal show `view` and ring the bell `bells`
  // times; empty when nothing changes.
  std::string Frame(const ScreenView& view, int bells);

 private:
  struct Pen {
    int colour = 7;
    int background = 0;
    bool blink = false;
    bool reverse = false;  // the glyph is a blank in reverse video
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  // The video attributes a pen is shown with on this kind of terminal.
  struct Attributes {
    bool bold = false;
    bool blink = false;
    bool reverse = false;
  };
  Pen PenOf(const Cell& cell) const;
  Pen Shown(const Pen& pen) const;
  Attributes AttributesOf(const Pen& pen) const;
  std::uint8_t GlyphOf(const Cell& cell) const;

  void AppendNotice(std::string& out);
  void PaintOutside(std::string& out);
  void MoveTo(std::string& out, int column, int row, const Grid& grid);
  void SetPen(std::string& out, const Pen& pen);
  void AppendColours(std::string& out, const Pen& pen, bool all) const;
  void PutGlyph(std::string& out, const TerminalGlyph& glyph, int column);
  void SetLineDrawing(std::string& out, bool on);
  void PlaceCursor(std::string& out, const ScreenView& view);

  TerminalKind kind_;
  TerminalCharset charset_;
  int columns_ = kColumns;
  int rows_ = kRows;
  Grid shown_{};
  bool shown_valid_ = false;  // shown_ is what the terminal shows
  bool notice_shown_ = false;
  bool screen_drawn_ = false;
  Pen pen_;
  bool pen_known_ = false;
  bool line_drawing_ = false;  // switched to the line-drawing set
  int cursor_column_ = 0;      // 0: unknown
  int cursor_row_ = 0;
  int cursor_visible_ = -1;  // -1: unknown
  int cursor_style_ = -1;    // DECSCUSR number sent last, -1: unknown
};

}  // namespace szotar
