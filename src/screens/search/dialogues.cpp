#include "screens/search/dialogues.h"

#include "charset/charset.h"
#include "screens/kit/screen_kit.h"

namespace szotar {

namespace {

constexpr int kWaitBeforeQuestion = 1500;

// Reads codes until one, upper-cased, is I or N. Each code counts alone, so
// the second code of an extended key answers like a typed letter.
char ReadAnswer(Console& console) {
  for (;;) {
    int code = console.ReadKey();
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    if (code == 'I' || code == 'N') return static_cast<char>(code);
  }
}

}  // namespace

ScreenId ContinueDialogue(Program& program) {
  Console& console = program.Console;
  EraseCells(program, 2, 3, 54, 3);
  // Keys typed during the wait stay queued and answer the question.
  console.Delay(kWaitBeforeQuestion);
  WriteAt(console, 5, 3, kLightGrey, "DOLGOZUNK MÉG (I/N) ?..."_cwi);
  const char answer = ReadAnswer(console);
  CloseCurtain(program);
  if (answer == 'I') return ScreenId::kSearch;
  console.ClearScreen();
  return ScreenId::kQuit;
}

ScreenId QuitDialogue(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
  console.SetTextColour(text);
  DrawBox(console, boxes::kQuitDialogue);
  WriteAt(console, 28, 12, text, "Valóban ki akar lépni ?..."_cwi);
  WriteAt(console, 28, 13, text, "          (I/N)  "_cwi);
  const char answer = ReadAnswer(console);
  CurtainTransition(program);
  if (answer == 'N') return ScreenId::kSearch;
  console.ClearScreen();
  return ScreenId::kFarewell;
}

}  // namespace szotar
