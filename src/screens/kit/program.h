// The few values that live for the whole run and that every screen shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "console/console.h"
#include "dictionary/learner_search.h"
#include "files/colour_settings.h"

namespace szotar {

// The screens; each one names the next when it ends.
enum class ScreenId { Title, Search, Result, Colour, Help, Continue, Quit, Farewell, End };

// Names: the values the screens share by name (Query, MatchCount, PageRow,
// SavedCursorShape, and in ColourSettings TextColour and BackgroundColour)
// are in CamelCase; the program's own plumbing (console, data_dir,
// colour_dir, colours) is in lower case.
struct Program {
  // szin.txt beside the dictionary.
  Program(Console& console_in, const std::filesystem::path& data_dir_in)
      : Program(console_in, data_dir_in, data_dir_in) {}
  Program(Console& console_in, std::filesystem::path data_dir_in,
          std::filesystem::path colour_dir_in)
      : console(console_in),
        data_dir(std::move(data_dir_in)),
        colour_dir(std::move(colour_dir_in)) {}

  Console& console;
  // The dictionary directory: the 52 files.
  std::filesystem::path data_dir;
  // Where szin.txt is: beside the dictionary, or the user's own folder.
  std::filesystem::path colour_dir;
  ColourSettings colours;
  std::string Query;  // CWI-2, exactly as typed
  // Hits of the current search; 64 bits, so no dictionary can overflow it.
  std::int64_t MatchCount = 0;
  int PageRow = 0;  // hit rows on the current page, 0-15
  std::uint16_t SavedCursorShape = kUnderlineCursor;
  // How the searches go when the program was started with -i, -a, -w,
  // -s, --fuzzy or -r; all off: the screens' own rule.
  LearnerOptions learner;
  bool rank = false;
};

}  // namespace szotar
