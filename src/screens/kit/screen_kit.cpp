#include "screens/kit/screen_kit.h"

namespace szotar {

void DrawCell(Console& console, int column, int row, std::uint8_t glyph) {
  console.MoveCursor(column, row);
  console.WriteChar(glyph);
}

void DrawFrame(Console& console, int left, int top, int right, int bottom, int rule_row) {
  using namespace glyph;
  for (int c = left + 1; c < right; ++c) {
    DrawCell(console, c, top, kHorizontal);
    DrawCell(console, c, bottom, kHorizontal);
  }
  for (int r = top + 1; r < bottom; ++r) {
    if (r == rule_row) continue;
    DrawCell(console, left, r, kVertical);
    DrawCell(console, right, r, kVertical);
  }
  if (rule_row > top && rule_row < bottom) {
    DrawCell(console, left, rule_row, kRuleLeft);
    for (int c = left + 1; c < right; ++c) DrawCell(console, c, rule_row, kRule);
    DrawCell(console, right, rule_row, kRuleRight);
  }
  DrawCell(console, left, top, kTopLeft);
  DrawCell(console, right, top, kTopRight);
  DrawCell(console, left, bottom, kBottomLeft);
  DrawCell(console, right, bottom, kBottomRight);
}

void DrawShadow(Console& console, int /*left*/, int top, int right, int bottom, int first) {
  for (int r = top + 1; r <= bottom; ++r) DrawCell(console, right + 2, r, glyph::kBlock);
  for (int c = first; c <= right + 2; ++c) DrawCell(console, c, bottom + 1, glyph::kShadowRow);
}

void DrawBox(Console& console, const Box& box) {
  DrawFrame(console, box.left, box.top, box.right, box.bottom, box.rule_row);
  if (box.shadow_first != 0)
    DrawShadow(console, box.left, box.top, box.right, box.bottom, box.shadow_first);
}

void EraseCells(Program& program, int left, int top, int right, int bottom) {
  program.Console.SetTextColour(program.Colours.BackgroundColour);
  for (int c = left; c <= right; ++c)
    for (int r = top; r <= bottom; ++r) DrawCell(program.Console, c, r, glyph::kBlock);
}

namespace {
// Each pass takes two rows from the middle and pushes one blank row in at
// the top: eleven passes close the screen.
constexpr int kCurtainPasses = 11;
constexpr int kCurtainRows[] = {12, 11};
constexpr int kCurtainStepMs = 50;
}  // namespace

void ClearInUserColours(Program& program) {
  Console& console = program.Console;
  console.SetBackground(program.Colours.BackgroundColour);
  console.SetTextColour(program.Colours.TextColour);
  console.ClearScreen();
}

void CloseCurtain(Program& program) {
  Console& console = program.Console;
  console.SetBackground(program.Colours.BackgroundColour);
  console.SetTextColour(program.Colours.TextColour);
  for (int pass = 0; pass < kCurtainPasses; ++pass) {
    for (const int row : kCurtainRows) {
      console.MoveCursor(1, row);
      console.DeleteLine();
    }
    console.MoveCursor(1, 1);
    console.InsertLine();
    console.Delay(kCurtainStepMs);
  }
}

void CurtainTransition(Program& program) {
  CloseCurtain(program);
  program.Console.ClearScreen();
  DrainKeyboard(program.Console);
}

void DrainKeyboard(Console& console) {
  for (int poll = 0; poll < 500; ++poll)
    if (console.KeyPressed()) console.ReadKey();
}

void ScrollOut(Console& console, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    console.MoveCursor(1, 10);
    console.DeleteLine();
    console.Delay(50);
  }
}

void HideCursor(Program& program) {
  program.SavedCursorShape = program.Console.ReadCursorShape();
  program.Console.SetCursorShape(kHiddenCursor);
}

void RestoreCursor(Program& program) { program.Console.SetCursorShape(program.SavedCursorShape); }

void WriteAt(Console& console, int column, int row, int colour, std::string_view cwi) {
  console.SetTextColour(colour);
  console.MoveCursor(column, row);
  console.WriteText(cwi);
}

}  // namespace szotar
