#include "screens/presentation/title_screen.h"

#include <array>

#include "charset/charset.h"
#include "screens/kit/screen_kit.h"

namespace szotar {

namespace {

constexpr int kSlots = 19;          // a sweep's steps
constexpr int kStepsPerPhase = 38;  // the last sweep starts at 20 and lasts 19 steps
constexpr int kStepMs = 100;
constexpr std::array<int, 3> kSweepStarts = {1, 10, 20};

// The credit line: the program and its makers, as a team. Three groups at
// columns 20-33, 36-47 and 52-57; 34-35 and 48-51 stay blank.
constexpr std::array<std::string_view, 16> kCredit = {
    "Sz"_cwi, "ót"_cwi, "ár"_cwi, " p"_cwi, "ro"_cwi, "gr"_cwi, "am"_cwi,  // columns 20-33
    " c"_cwi, "sa"_cwi, "pa"_cwi, "tm"_cwi, "un"_cwi, "ka"_cwi,            // columns 36-47
    "(2"_cwi, "02"_cwi, "6)"_cwi};                                         // columns 52-57
constexpr std::array<int, 16> kCreditColumns = {20, 22, 24, 26, 28, 30, 32, 36,
                                                38, 40, 42, 44, 46, 52, 54, 56};

constexpr auto kPieces = [] {
  std::array<TitlePiece, 52> pieces{};
  std::size_t n = 0;
  const auto add_row = [&](int row, int column, int first_slot, auto texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      pieces[n++] = TitlePiece{{row, column + 2 * static_cast<int>(i), kUserTextColour, texts[i]},
                               first_slot + static_cast<int>(i)};
  };
  add_row(10, 28, 4,
          std::array{" N"_cwi, " É"_cwi, " M"_cwi, " E"_cwi, " T"_cwi, " -"_cwi, " M"_cwi, " A"_cwi,
                     " G"_cwi, " Y"_cwi, " A"_cwi, " R"_cwi});
  add_row(12, 28, 4,
          std::array{" M"_cwi, " A"_cwi, " G"_cwi, " Y"_cwi, " A"_cwi, " R"_cwi, " -"_cwi, " N"_cwi,
                     " É"_cwi, " M"_cwi, " E"_cwi, " T"_cwi});
  // Row 15 stands two columns to the right: each piece one slot earlier.
  add_row(15, 36, 7, std::array{" s"_cwi, "zó"_cwi, "tá"_cwi, "r "_cwi});
  add_row(
      18, 32, 6,
      std::array{"Ve"_cwi, "rz"_cwi, "ió"_cwi, "sz"_cwi, "ám"_cwi, " :"_cwi, " 3"_cwi, ".7"_cwi});
  for (std::size_t i = 0; i < kCredit.size(); ++i)
    pieces[n++] = TitlePiece{{22, kCreditColumns[i], kUserTextColour, kCredit[i]},
                             (kCreditColumns[i] - 20) / 2};
  return pieces;
}();

// Three overlapping left-to-right sweeps, each writing every piece once in
// its colour; all writes of a step are made before its delay.
void RunPhase(Console& console, const std::array<int, 3>& colours) {
  for (int step = 1; step <= kStepsPerPhase; ++step) {
    for (std::size_t sweep = 0; sweep < kSweepStarts.size(); ++sweep) {
      const int slot = step - kSweepStarts[sweep];
      if (slot < 0 || slot >= kSlots) continue;
      for (const TitlePiece& piece : kPieces)  // kept in row order 10, 12, 15, 18, 22
        if (piece.slot == slot) DrawPiece(console, piece, colours[sweep]);
    }
    console.Delay(kStepMs);
  }
}

}  // namespace

std::span<const TitlePiece> TitlePieces() { return kPieces; }

ScreenId TitleScreen(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
  const int background = program.Colours.BackgroundColour;

  console.SetBackground(background);
  HideCursor(program);
  console.SetBreakCheck(false);  // from now on Ctrl-Break is just the key code 3
  console.ClearScreen();
  console.SetTextColour(text);
  DrawBox(console, boxes::kTitle);

  RunPhase(console, {ToggleIntensity(text), text, 15});
  console.ReadKey();
  RunPhase(console, {text, ToggleIntensity(text), background});

  console.Delay(500);
  DrainKeyboard(console);
  CurtainTransition(program);
  return ScreenId::kSearch;
}

}  // namespace szotar
