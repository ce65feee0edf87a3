#include "screens/search/farewell_screen.h"

#include <array>
#include <string_view>

#include "charset/charset.h"
#include "screens/kit/screen_kit.h"

namespace szotar {

namespace {

constexpr std::string_view kHungarian = " V I S Z O N T L Á T Á S R A !"_cwi;
constexpr std::string_view kGerman = "A U F   W I E D E R S E H E N !"_cwi;

void WriteFarewellTexts(Console& console, int colour) {
  WriteAt(console, CentredColumn(static_cast<int>(kHungarian.size())), 11, colour, kHungarian);
  WriteAt(console, CentredColumn(static_cast<int>(kGerman.size())), 14, colour, kGerman);
}

}  // namespace

ScreenId FarewellScreen(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
  console.SetTextColour(text);
  DrawBox(console, boxes::kFarewell);

  // White, the user's colour, its other intensity, and gone into the background.
  struct Pass {
    int colour;
    int wait_ms;
  };
  const std::array<Pass, 4> passes{{{kWhite, 1000},
                                    {text, 400},
                                    {ToggleIntensity(text), 400},
                                    {program.Colours.BackgroundColour, 400}}};
  for (const Pass& pass : passes) {
    WriteFarewellTexts(console, pass.colour);
    console.Delay(pass.wait_ms);
  }

  console.SetTextColour(kLightGrey);
  ScrollOut(console, 20);
  RestoreCursor(program);
  console.SetBackground(0);
  console.SetTextColour(kLightGrey);
  console.ClearScreen();
  return ScreenId::kEnd;
}

}  // namespace szotar
