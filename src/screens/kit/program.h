// The few values that live for the whole run and that every screen shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "dictionary/learner_search.h"
#include "files/colour_settings.h"

namespace szotar {

// The screens; each one names the next when it ends.
enum class ScreenId { kTitle, kSearch, kResult, kColour, kHelp, kContinue, kQuit, kFarewell, kEnd };

// Every data member is named in CamelCase, as the screens' shared values
// (Query, MatchCount, PageRow, ...) are. The console member shares its
// type's name, so the type is written szotar::Console in here.
struct Program {
  // szin.txt beside the dictionary.
  Program(szotar::Console& console_in, const std::filesystem::path& data_dir_in)
      : Program(console_in, data_dir_in, data_dir_in) {}
  Program(szotar::Console& console_in, std::filesystem::path data_dir_in,
          std::filesystem::path colour_dir_in)
      : Console(console_in), DataDir(std::move(data_dir_in)), ColourDir(std::move(colour_dir_in)) {}

  szotar::Console& Console;
  // The dictionary directory: the 52 files.
  std::filesystem::path DataDir;
  // The dictionaries searched after it, in order (the installed one after
  // the user's own, those of --dictionary), and the CWI-2 mark that leads
  // each one's hits in the list ("DIR: " for one of --dictionary, else
  // empty; none at all for none).
  std::vector<std::filesystem::path> MoreDictionaries;
  std::vector<std::string> MoreDictionaryMarks;
  // Where szin.txt is: beside the dictionary, or the user's own folder.
  std::filesystem::path ColourDir;
  ColourSettings Colours;
  // Why the colours cannot be kept in the user's own colour folder (a line
  // for standard error), or empty. Only there a failure leaves the program
  // running, on the default colours, saving nothing.
  std::string ColoursNotKept;
  std::string Query;  // CWI-2, exactly as typed
  // Hits of the current search; 64 bits, so no dictionary can overflow it.
  std::int64_t MatchCount = 0;
  int PageRow = 0;  // hit rows on the current page, 0-15
  std::uint16_t SavedCursorShape = kUnderlineCursor;
  // How the searches go when the program was started with -i, -a, -w,
  // -s, --fuzzy or -r; all off: the screens' own rule.
  LearnerOptions Learner;
  bool Rank = false;
};

}  // namespace szotar
