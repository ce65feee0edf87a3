// The terminal's character set and how CWI-2 is shown in it and read from
// it. UTF-8 shows every CWI-2 glyph. An 8-bit set (ISO-8859-2, -1, -15,
// ASCII) shows the letters it has; a letter it lacks as its nearest form (ő
// as ö, else o); the box and block glyphs through the terminal's
// line-drawing set (the VT100's, which terminfo describes) or as ASCII where
// it has none; the full block as a blank in reverse video. The tables are
// made once at start with iconv, which knows the sets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminfo_entry.h"

namespace szotar {

// How one character is drawn.
struct TerminalGlyph {
  std::string bytes;
  bool line_drawing = false;  // `bytes` are in the line-drawing set
  bool reverse = false;       // a blank in reverse video, standing for a full block
};

class TerminalCharset {
 public:
  // UTF-8: every glyph as it is.
  TerminalCharset();

  // The set of `codeset` (a locale's codeset name), with the line-drawing
  // set of the terminfo entry; nullopt, with a one-line reason in *error,
  // for a set the program cannot serve.
  static std::optional<TerminalCharset> For(std::string_view codeset, const TerminfoEntry& entry,
                                            std::string* error);

  bool utf8() const { return key_codes_ == nullptr; }
  // The sequences that make the line-drawing set available (once, on
  // taking over the terminal), switch to it and back; empty for UTF-8.
  const std::string& enable_line_drawing() const { return enable_line_drawing_; }
  const std::string& line_drawing_on() const { return line_drawing_on_; }
  const std::string& line_drawing_off() const { return line_drawing_off_; }

  // The glyph of a CWI-2 code.
  const TerminalGlyph& Glyph(std::uint8_t code) const { return (*glyphs_)[code]; }
  // Plain bytes for a character of a text kept as UTF-8: as the CWI-2
  // glyph of that letter shows, '?' where that is not a plain character.
  std::string Text(char32_t c) const;
  // For an 8-bit set, the CWI-2 code of each typed byte (-1: none);
  // nullptr for UTF-8.
  const std::array<std::int16_t, 256>* key_codes() const { return key_codes_.get(); }

 private:
  std::shared_ptr<const std::array<TerminalGlyph, 256>> glyphs_;
  std::shared_ptr<const std::array<std::int16_t, 256>> key_codes_;
  std::string enable_line_drawing_, line_drawing_on_, line_drawing_off_;
};

}  // namespace szotar
