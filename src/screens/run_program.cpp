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
    case ScreenId::Title:
      return TitleScreen(program);
    case ScreenId::Search:
      return SearchScreen(program);
    case ScreenId::Result:
      return ResultScreen(program);
    case ScreenId::Colour:
      return ColourScreen(program);
    case ScreenId::Help:
      return HelpScreen(program);
    case ScreenId::Continue:
      return ContinueDialogue(program);
    case ScreenId::Quit:
      return QuitDialogue(program);
    case ScreenId::Farewell:
      return FarewellScreen(program);
    case ScreenId::End:
      break;
  }
  return ScreenId::End;
}

void LoadColourSettings(Program& program) {
  try {
    program.colours =
        LoadColourSettingsFile(program.colour_dir, program.colour_dir == program.data_dir);
  } catch (const FileFailure& failure) {
    ReportFileError(program.console, failure);
  }
}

void RunProgram(Program& program) {
  LoadColourSettings(program);
  for (ScreenId next = ScreenId::Title; next != ScreenId::End;) next = RunScreen(next, program);
}

}  // namespace szotar
