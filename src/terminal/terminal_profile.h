// How the program draws on the terminal it finds: decided once at start
// from the environment (TERM, COLORTERM, STY, TMUX, SZOTAR_COLOR) and the
// terminal's terminfo entry. Pure, so that every combination can be tested.
#pragma once

#include <optional>
#include <string>

#include "terminal/terminal_renderer.h"
#include "terminal/terminfo_entry.h"

namespace szotar {

// The variables that tell about the terminal; null when unset.
struct TerminalEnvironment {
  const char* term = nullptr;
  const char* colorterm = nullptr;
  const char* sty = nullptr;            // set by GNU screen in its windows
  const char* tmux = nullptr;           // set by tmux in its panes
  const char* colour_choice = nullptr;  // SZOTAR_COLOR: "16" or "truecolor"
};

TerminalEnvironment TerminalEnvironmentFromProcess();

// The kind of terminal to draw for, or nullopt with the one-line reason in
// *error when the screens cannot be shown there (no TERM, a terminal that
// cannot place the cursor, a wrong SZOTAR_COLOR).
std::optional<TerminalKind> ChooseTerminalKind(const TerminalEnvironment& environment,
                                               const TerminfoEntry& entry, std::string* error);

}  // namespace szotar
