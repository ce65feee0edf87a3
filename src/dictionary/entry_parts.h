// The parts of a dictionary entry line: the German part, the gap of two or
// more blanks, the Hungarian part; and within them what the dictionary's
// conventions mark: the German headword with its genders "(r)" "(e)" "(s)",
// "(Pl.)", the reflexive "s.", the valencies after " +", an expression
// between "//" and "//", the long form of an abbreviation in brackets; the
// Hungarian labels such as "/osztr./", the abbreviation's "/röv./", the
// "ld." of a verb form and the meanings joined by "&".
//
// The marks are ASCII, so the same parser reads a line in CWI-2 or in UTF-8;
// every view points into the text it was given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace szotar {

struct EntryParts {
  std::string_view german;     // without the blanks of the gap
  std::string_view hungarian;  // from the first character after the gap
  std::size_t hungarian_at;    // where the Hungarian part starts in the line
};

// A line without a gap is all German part.
EntryParts SplitEntry(std::string_view line);

struct GermanParts {
  std::string_view headword;  // "Haus", "abgeben", "das dürfte so sein", "Dir."
  char genders[3] = {};       // 'r', 'e', 's' in the order written
  std::size_t gender_count = 0;
  bool plural_only = false;  // "(Pl.)"
  bool reflexive = false;    // "s."
  // "+mit+D", "+über+A/+von+D": alternatives parted by '/'; empty without.
  std::string_view valency;
  bool expression = false;     // "// ..." (the Hungarian part ends in "//")
  std::string_view long_form;  // "Direktor" of "Dir. (Direktor)", "an dem" of "am (an dem)"
};

GermanParts ParseGerman(std::string_view german);

// The German part without its marks: ParseGerman(german).headword.
std::string_view Headword(std::string_view german);

struct HungarianParts {
  bool abbreviation = false;  // "/röv./"
  // The labels before the meanings, without their slashes: "osztr." of
  // "/osztr./ burgonya".
  std::vector<std::string_view> labels;
  std::string_view see;                  // "brechen" of "ld. brechen"
  std::vector<std::string_view> senses;  // the meanings between "&", marks removed
};

HungarianParts ParseHungarian(std::string_view hungarian);
// The same into `parts`, whose lists keep their room: no allocation for a
// caller that parses line after line.
void ParseHungarian(std::string_view hungarian, HungarianParts& parts);

// Calls `each(meaning)` for each meaning of a Hungarian part, as
// ParseHungarian's senses, until it returns true; true then.
template <class Each>
bool AnyMeaning(std::string_view hungarian, Each&& each);

std::string_view TrimBlanks(std::string_view text);

// A Hungarian meaning (UTF-8) as a headword of the Hungarian-German
// direction: the words of the valency ("vmivel", "vkit/vmit", "vhova", with
// a postposition after them: "vmi után") and the explanations in brackets
// taken out and kept as its explanation.
struct HungarianHeadword {
  std::string headword;     // "foglalkozik" of "foglalkozik vmivel"
  std::string explanation;  // "vmivel"; empty without
};
HungarianHeadword ReverseHeadword(std::string_view meaning);

namespace entry_detail {
// The labels at the front of `text` passed over; each one handed to `label`.
// A label is one word between slashes, shortened ("/biz./") or not
// ("/durva/"), with a blank or the end after it.
template <class Label>
std::string_view SkipLabels(std::string_view text, Label&& label) {
  while (true) {
    text = TrimBlanks(text);
    if (text.size() < 3 || text[0] != '/') return text;
    const std::size_t close = text.find('/', 1);
    if (close == std::string_view::npos || close == 1 ||
        text.substr(1, close - 1).find_first_of(" &") != std::string_view::npos ||
        (close + 1 < text.size() && text[close + 1] != ' '))
      return text;
    label(text.substr(1, close - 1));
    text.remove_prefix(close + 1);
  }
}

// Where the meaning at the front of `text` ends: at its first "&" outside
// brackets ("az (aki & amely)" is one meaning); npos at the end.
std::size_t MeaningEnd(std::string_view text);
}  // namespace entry_detail

template <class Each>
bool AnyMeaning(std::string_view hungarian, Each&& each) {
  hungarian = TrimBlanks(hungarian);
  if (hungarian.starts_with("ld. ")) return false;  // a verb form has no meaning of its own
  if (hungarian.ends_with("//")) hungarian.remove_suffix(2);
  while (true) {
    const std::size_t amp = entry_detail::MeaningEnd(hungarian);
    const std::string_view meaning =
        TrimBlanks(entry_detail::SkipLabels(hungarian.substr(0, amp), [](std::string_view) {}));
    if (!meaning.empty() && each(meaning)) return true;
    if (amp == std::string_view::npos) return false;
    hungarian.remove_prefix(amp + 1);
  }
}

}  // namespace szotar
