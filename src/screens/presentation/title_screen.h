// The animated title shown once at start.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screens/kit/program.h"
#include "screens/kit/text_piece.h"

namespace szotar {

// One two-character piece of the title and the sweep step (slot) at which
// it is written. It takes the colour of the sweep that writes it.
struct TitlePiece : TextPiece {
  int slot;
};

std::span<const TitlePiece> TitlePieces();

ScreenId TitleScreen(Program& program);

}  // namespace szotar
