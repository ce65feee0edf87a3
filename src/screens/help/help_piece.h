// One piece of text on a help page: where it starts, its colour and its
// CWI-2 text. Pieces on one row follow one another without a gap, so a
// keyword in white inside a sentence is a piece of its own.
#pragma once

#include <string_view>

namespace szotar {

// A piece's colour: the user's TextColour, or a fixed console colour number.
inline constexpr int kTextColour = -1;

struct HelpPiece {
  int row;
  int column;             // of the first character
  int colour;             // kTextColour or a fixed colour
  std::string_view text;  // CWI-2, every blank kept
};

}  // namespace szotar
