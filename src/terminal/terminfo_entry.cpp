#include "terminal/terminfo_entry.h"

#include <string_view>

// term.h defines a macro for every capability name (lines, columns, bell,
// ...): it is included here only, last.
#include <term.h>

namespace szotar {

namespace {

// A string capability without its padding ("$<2>"), which only slow
// hardware terminals needed.
std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  const std::string_view text(value);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

TerminfoEntry ReadTerminfo(const char* term) {
  TerminfoEntry entry;
  if (term == nullptr || *term == '\0') return entry;
  int error = 0;
  // No file descriptor: the entry is only read, never used for output.
  if (setupterm(term, -1, &error) != 0) return entry;
  entry.found = true;
  entry.colours = tigetnum("colors");
  entry.direct_colour = tigetflag("RGB") == 1 || tigetnum("RGB") > 0 || tigetflag("Tc") == 1;
  entry.cursor_addressing = !StringCapability("cup").empty();
  entry.enable_line_drawing = StringCapability("enacs");
  entry.line_drawing_on = StringCapability("smacs");
  entry.line_drawing_off = StringCapability("rmacs");
  entry.line_drawing_pairs = StringCapability("acsc");
  del_curterm(cur_term);
  return entry;
}

}  // namespace szotar
