#include "dictionary/entry_parts.h"

namespace szotar {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

EntryParts SplitEntry(std::string_view line) {
  const std::size_t gap = line.find("  ");
  if (gap == std::string_view::npos) return {line, {}, line.size()};
  std::size_t after = line.find_first_not_of(' ', gap);
  if (after == std::string_view::npos) after = line.size();
  return {line.substr(0, gap), line.substr(after), after};
}

std::string_view Headword(std::string_view german) {
  if (const std::size_t valency = german.find(" +"); valency != std::string_view::npos)
    german = german.substr(0, valency);
  for (bool stripped = true; stripped;) {
    german = TrimBlanks(german);
    stripped = false;
    for (const std::string_view mark : {"(r)", "(e)", "(s)", "(Pl.)", " s."}) {
      if (german.size() > mark.size() && german.ends_with(mark)) {
        german.remove_suffix(mark.size());
        stripped = true;
      }
    }
  }
  return german;
}

}  // namespace szotar
