#include "screens/kit/text_piece.h"

#include "screens/kit/screen_kit.h"

namespace szotar {

void DrawPiece(Console& console, const TextPiece& piece, int user_colour) {
  WriteAt(console, piece.column, piece.row,
          piece.colour == kUserTextColour ? user_colour : piece.colour, piece.text);
}

void DrawPieces(Console& console, std::span<const TextPiece> pieces, int user_colour) {
  for (const TextPiece& piece : pieces) DrawPiece(console, piece, user_colour);
}

}  // namespace szotar
