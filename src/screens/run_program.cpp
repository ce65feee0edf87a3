#include "screens/run_program.h"

#include "files/colour_settings.h"
#include "screens/help/help_pager.h"
#include "screens/kit/file_error_report.h"
#include "screens/presentation/colour_screen.h"
#include "screens/presentation/title_screen.h"
#include "screens/search/dialogues.h"
#include "screens/search/farewell_screen.h"
#include "screens/search/result_screen.h"
#include "screens/search/search_screen.h"

namespace szotar {

ScreenId RunScreen(ScreenId screen, Program& program) {
  switch (screen) {
    case ScreenId::kTitle:
      return TitleScreen(program);
    case ScreenId::kSearch:
      return SearchScreen(program);
    case ScreenId::kResult:
      return ResultScreen(program);
    case ScreenId::kColour:
      return ColourScreen(program);
    case ScreenId::kHelp:
      return HelpScreen(program);
    case ScreenId::kContinue:
      return ContinueDialogue(program);
    case ScreenId::kQuit:
      return QuitDialogue(program);
    case ScreenId::kFarewell:
      return FarewellScreen(program);
    case ScreenId::kEnd:
      break;
  }
  return ScreenId::kEnd;
}

void LoadColourSettings(Program& program) {
  const bool in_dictionary = program.ColourDir == program.DataDir;
  if (!in_dictionary && !program.ColoursNotKept.empty()) return;  // the defaults
  try {
    program.Colours = LoadColourSettingsFile(program.ColourDir, in_dictionary);
  } catch (const FileFailure& failure) {
    // The user's own colour folder that cannot be written keeps nobody from
    // the dictionary; one beside the dictionary is the dictionary's fault.
    const bool writing = failure.where.segment == where::kColourCreate.segment &&
                         failure.where.offset >= where::kColourCreate.offset &&
                         failure.where.offset <= where::kColourCloseAfterWrite.offset;
    if (in_dictionary || !writing) ReportFileError(program.Console, failure);
    program.Colours = {};
    program.ColoursNotKept = FileFailureMessage(failure);
  }
}

void RunProgram(Program& program) {
  LoadColourSettings(program);
  for (ScreenId next = ScreenId::kTitle; next != ScreenId::kEnd;) next = RunScreen(next, program);
}

}  // namespace szotar
