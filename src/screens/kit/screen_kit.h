// Drawing and transition operations that all screens share.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "screens/kit/program.h"

namespace szotar {

namespace glyph {
inline constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200,
                              kBottomRight = 188, kHorizontal = 205, kVertical = 186, kRule = 196,
                              kRuleLeft = 199, kRuleRight = 182, kShadowRow = 223, kBlock = 219,
                              kBullet = 254, kTilde = 126, kGuillemetLeft = 174,
                              kGuillemetRight = 175;
}

// The fixed colours the screens use beside the user's pair.
inline constexpr int kLightGrey = 7;
inline constexpr int kWhite = 15;

// A screen's box: its corners, an optional rule row and an optional shadow
// (0 for none), whose row of half blocks starts at `shadow_first`.
struct Box {
  int left, top, right, bottom;
  int rule_row = 0;
  int shadow_first = 0;
};

namespace boxes {
inline constexpr Box kHelpPage{1, 1, 80, 24, 3, 0};
inline constexpr Box kTitle{1, 1, 80, 24, 20, 0};
inline constexpr Box kColourScreen{1, 1, 80, 24, 5, 0};
inline constexpr Box kSearchHeading{1, 1, 78, 4, 0, 3};
inline constexpr Box kSearchPrompt{1, 6, 78, 8, 0, 3};
inline constexpr Box kSearchTips{1, 10, 78, 23, 0, 3};
inline constexpr Box kOverLongWarning{25, 10, 51, 18, 0, 26};
inline constexpr Box kQueryBox{1, 1, 55, 5, 0, 3};
inline constexpr Box kCounterBox{60, 1, 78, 5, 3, 62};
inline constexpr Box kListBand{1, 9, 79, 10, 0, 0};
inline constexpr Box kNotFound{20, 11, 60, 15, 0, 22};
inline constexpr Box kQuitDialogue{25, 10, 55, 15, 0, 26};
inline constexpr Box kFarewell{20, 10, 60, 15, 0, 22};
}  // namespace boxes

void DrawCell(Console& console, int column, int row, std::uint8_t glyph);
void DrawFrame(Console& console, int left, int top, int right, int bottom, int rule_row = 0);
void DrawShadow(Console& console, int left, int top, int right, int bottom, int first);
// DrawFrame and, where the box has one, DrawShadow, in the colours in force.
void DrawBox(Console& console, const Box& box);
constexpr int CentredColumn(int length) { return 40 - length / 2; }
constexpr int ToggleIntensity(int colour) { return colour <= 7 ? colour + 8 : colour - 8; }
// Clears the screen in the user's colours, which it leaves in force.
void ClearInUserColours(Program& program);
void EraseCells(Program& program, int left, int top, int right, int bottom);
void CloseCurtain(Program& program);
void CurtainTransition(Program& program);
void DrainKeyboard(Console& console);
void ScrollOut(Console& console, int passes);
void HideCursor(Program& program);
void RestoreCursor(Program& program);
// Moves to (column, row) and writes a CWI-2 text there in `colour`.
void WriteAt(Console& console, int column, int row, int colour, std::string_view cwi);

}  // namespace szotar
