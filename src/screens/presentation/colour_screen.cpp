#include "screens/presentation/colour_screen.h"

#include <string>

#include "charset/charset.h"
#include "files/colour_settings.h"
#include "files/file_error.h"
#include "screens/kit/file_error_report.h"
#include "screens/kit/screen_kit.h"

namespace szotar {

namespace {

void DrawColourScreen(Program& program) {
  Console& console = program.Console;
  const int text = program.Colours.TextColour;
  ClearInUserColours(program);
  DrawBox(console, boxes::kColourScreen);

  WriteAt(console, 36, 3, text, "Színbeállítás"_cwi);
  WriteAt(console, 3, 7, text,
          "Ezen eljárással a program további futása során használt színeit állíthatjuk"_cwi);
  WriteAt(console, 3, 8, text, "be ill. módosíthatjuk a megfelelő értékekre."_cwi);
  WriteAt(console, 3, 10, text, "    leütésével a kiírás alapszíne módosítható."_cwi);
  WriteAt(console, 3, 11, text, "    leütésével a háttér alapszíne módosítható."_cwi);
  WriteAt(console, 3, 10, kWhite, "F1"_cwi);
  WriteAt(console, 3, 11, kWhite, "F2"_cwi);
  WriteAt(console, 3, 14, text,
          "Bármely más billentyű leütésével továbbfut a program, vagyis újra kéri Ön-"_cwi);
  WriteAt(console, 3, 15, text, "től a keresendő szót."_cwi);
  WriteAt(console, 3, 17, text, "    Jó  munkát ! "_cwi);

  // Row 25 is black whatever the background.
  console.SetBackground(0);
  console.MoveCursor(80, 25);
  console.DeleteLine();
  console.SetBackground(program.Colours.BackgroundColour);
}

}  // namespace

void SaveColourSettings(Program& program) {
  const bool in_dictionary = program.ColourDir == program.DataDir;
  // In a colour folder of the user's that cannot be written, the colours
  // hold for this run only.
  if (!in_dictionary && !program.ColoursNotKept.empty()) return;
  try {
    SaveColourSettingsFile(program.ColourDir, program.Colours, in_dictionary);
  } catch (const FileFailure& failure) {
    if (in_dictionary) ReportFileError(program.Console, failure);
    program.ColoursNotKept = FileFailureMessage(failure);
  }
}

ScreenId ColourScreen(Program& program) {
  Console& console = program.Console;
  ColourSettings& colours = program.Colours;
  for (;;) {
    DrawColourScreen(program);
    std::uint8_t key = console.ReadKey();
    if (key == 0)
      key = console.ReadKey();
    else
      key = 0xFF;  // an ordinary key is never taken for a scan code
    if (key == scan::kF1) {
      colours.TextColour = colours.TextColour >= 15 ? 0 : colours.TextColour + 1;
    } else if (key == scan::kF2) {
      colours.BackgroundColour = colours.BackgroundColour >= 7 ? 0 : colours.BackgroundColour + 1;
    } else {
      break;
    }
  }
  SaveColourSettings(program);
  CurtainTransition(program);
  RestoreCursor(program);
  return ScreenId::kSearch;
}

}  // namespace szotar
