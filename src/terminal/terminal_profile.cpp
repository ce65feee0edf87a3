#include "terminal/terminal_profile.h"

#include <cstdlib>
#include <string_view>

namespace szotar {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

bool IsLinuxConsole(std::string_view term) { return term == "linux" || term.starts_with("linux-"); }

constexpr std::string_view kLookupHint = "; without the screens, try: szotar --lookup WORD";

// The multiplexer the program runs in directly, if any. GNU screen 4 knows
// only the 16 colours; tmux turns 24-bit colour into what its own terminal
// shows. TERM tells them apart, except that tmux may also call itself
// "screen"; then STY and TMUX decide, and with both (one inside the other)
// the inner one cannot be told: screen, the cautious answer.
enum class Multiplexer { kNone, kTmux, kScreen };
Multiplexer InnerMultiplexer(const TerminalEnvironment& environment) {
  const std::string_view term = environment.term;
  const bool in_screen = IsSet(environment.sty), in_tmux = IsSet(environment.tmux);
  if (term.starts_with("tmux")) return Multiplexer::kTmux;
  if (term.starts_with("screen"))
    return in_tmux && !in_screen ? Multiplexer::kTmux : Multiplexer::kScreen;
  if (in_screen) return Multiplexer::kScreen;
  return in_tmux ? Multiplexer::kTmux : Multiplexer::kNone;
}

TerminalKind SixteenColours(std::string_view term) {
  return IsLinuxConsole(term) ? TerminalKind::kLinuxConsole : TerminalKind::kAnsi;
}

}  // namespace

TerminalEnvironment TerminalEnvironmentFromProcess() {
  return {std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("STY"), std::getenv("TMUX"),
          std::getenv("SZOTAR_COLOR")};
}

std::optional<TerminalKind> ChooseTerminalKind(const TerminalEnvironment& environment,
                                               const TerminfoEntry& entry, std::string* error) {
  if (!IsSet(environment.term)) {
    *error = "the terminal is unknown (TERM is not set)" + std::string(kLookupHint);
    return std::nullopt;
  }
  const std::string_view term = environment.term;
  if (term == "dumb" || (entry.found && !entry.cursor_addressing)) {
    *error = "the terminal \"" + std::string(term) + "\" cannot place the cursor" +
             std::string(kLookupHint);
    return std::nullopt;
  }
  if (IsSet(environment.colour_choice)) {
    const std::string_view choice = environment.colour_choice;
    if (choice == "16") return SixteenColours(term);
    if (choice == "truecolor" || choice == "24bit") return TerminalKind::kTrueColour;
    *error = "SZOTAR_COLOR is \"" + std::string(choice) + "\"; it may be 16 or truecolor";
    return std::nullopt;
  }
  if (IsLinuxConsole(term)) return TerminalKind::kLinuxConsole;
  // An entry without colours (vt100, vt220): video attributes only. A
  // terminal the database does not know is taken to have the 16.
  if (entry.found && entry.colours < 8) return TerminalKind::kMonochrome;
  if (InnerMultiplexer(environment) == Multiplexer::kScreen) return TerminalKind::kAnsi;
  const std::string_view colorterm = IsSet(environment.colorterm) ? environment.colorterm : "";
  if (entry.direct_colour || colorterm == "truecolor" || colorterm == "24bit")
    return TerminalKind::kTrueColour;
  return TerminalKind::kAnsi;
}

}  // namespace szotar
