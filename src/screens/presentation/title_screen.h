// The animated title shown once at start.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screens/kit/program.h"

namespace szotar {

// One two-character piece of the title and the sweep step (slot) at which
// it is written.
struct TitlePiece {
  int row;
  int column;
  std::string_view text;  // CWI-2
  int slot;
};

std::span<const TitlePiece> TitlePieces();

ScreenId TitleScreen(Program& program);

}  // namespace szotar
