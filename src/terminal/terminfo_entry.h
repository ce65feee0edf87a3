// What the terminfo database says about a terminal, read through the
// terminfo library (ncurses' libtinfo): the few capabilities the program
// decides by.
#pragma once

#include <string>

namespace szotar {

struct TerminfoEntry {
  bool found = false;              // the database knows the terminal
  int colours = -1;                // `colors`; -1 when the entry has none
  bool direct_colour = false;      // the `RGB` or tmux's `Tc` extension: 24-bit colour
  bool cursor_addressing = false;  // `cup`: the cursor can be placed
  // The line-drawing set: `enacs` makes it available, `smacs`/`rmacs` switch
  // it on and off, `acsc` pairs the VT100's line-drawing characters with the
  // terminal's (padding removed; empty when the entry lacks them).
  std::string enable_line_drawing;
  std::string line_drawing_on;
  std::string line_drawing_off;
  std::string line_drawing_pairs;
};

// The entry of `term` (TERM's value); `found` is false when there is none.
TerminfoEntry ReadTerminfo(const char* term);

}  // namespace szotar
