// A text at a position in a colour: what the screens' fixed texts are made
// of. Pieces on one row may follow one another without a gap, so a keyword
// in white inside a sentence is a piece of its own.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace szotar {

// A piece's colour: the user's TextColour, or a fixed console colour number.
inline constexpr int kUserTextColour = -1;

struct TextPiece {
  int row;
  int column;             // of the first character
  int colour;             // kUserTextColour or a fixed colour
  std::string_view text;  // CWI-2, every blank kept
};

// Writes the piece at its place in its colour; `user_colour` is the colour
// that kUserTextColour stands for.
void DrawPiece(Console& console, const TextPiece& piece, int user_colour);
void DrawPieces(Console& console, std::span<const TextPiece> pieces, int user_colour);

}  // namespace szotar
