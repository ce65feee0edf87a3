// The parts of a dictionary entry line: the German part, the gap of two or
// more blanks, the Hungarian part; and within them the German headword and
// the Hungarian meanings.
#pragma once

#include <string_view>

namespace szotar {

struct EntryParts {
  std::string_view german;     // without the blanks of the gap
  std::string_view hungarian;  // from the first character after the gap
  std::size_t hungarian_at;    // where the Hungarian part starts in the line
};

// A line without a gap is all German part.
EntryParts SplitEntry(std::string_view line);

// The German part without the marks after the word: gender "(r)" "(e)"
// "(s)", plural "(Pl.)", reflexive "s.", and valencies from the first " +".
std::string_view Headword(std::string_view german);

// Calls `each(meaning)` for each meaning of a Hungarian part (the pieces
// between " & " separators, blanks and the "//" of an expression trimmed)
// until it returns true; true then.
template <class Each>
bool AnyMeaning(std::string_view hungarian, Each&& each);

std::string_view TrimBlanks(std::string_view text);

template <class Each>
bool AnyMeaning(std::string_view hungarian, Each&& each) {
  if (hungarian.ends_with("//")) hungarian.remove_suffix(2);
  while (true) {
    const std::size_t amp = hungarian.find('&');
    const std::string_view meaning = TrimBlanks(hungarian.substr(0, amp));
    if (!meaning.empty() && each(meaning)) return true;
    if (amp == std::string_view::npos) return false;
    hungarian.remove_prefix(amp + 1);
  }
}

}  // namespace szotar
