// What the seven help pages show between the frame and the title: each
// page's body and its footer of key hints, as ordered lists of pieces.
#pragma once

#include <span>

#include "screens/kit/text_piece.h"

namespace szotar {

inline constexpr int kHelpPageCount = 7;

// Page 1-7: the body, rows 4 to 21, drawn in this order.
std::span<const TextPiece> HelpPageBody(int page);
// Page 1-7: the key hints on row 23, drawn in this order; the hint of the
// key that does nothing on the page is grey.
std::span<const TextPiece> HelpFooter(int page);

}  // namespace szotar
