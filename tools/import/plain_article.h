// An article of a dictd or StarDict dictionary in the plain-text layout of
// the FreeDict dictionaries:
//
//     Notlage /nˈɔtlɑːɡə/ <fem, n, sg>
//     distress <n>, plight
//           "sich in einer Notlage befinden"  - be in distress
//        Synonyms: {Bedrängnis}, {Elend}
//      see: {sehr leiden}
//
// The first line holds the headword, its pronunciation between slashes and
// its grammar between angle brackets; each line after it that is not
// indented further (examples, notes, synonyms) and is no cross-reference
// holds meanings parted by commas or semicolons, marks such as <n> after
// them. A leading sense number ("2.") is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/entry_intake.h"
#include "import/headword_marks.h"

namespace szotar::import {

struct PlainArticle {
  std::string headword;
  Grammar grammar;
  std::vector<std::string> meanings;

  Article WithMarks() const { return {HeadwordWithMarks(headword, grammar), meanings}; }
};

// `headword` is the word the dictionary's index names; the article's first
// line is taken as its headword line when `headword` is empty (dictd, where
// the index holds a folded form) or when the line starts with it.
PlainArticle ParsePlainArticle(std::string_view text, std::string_view headword);

}  // namespace szotar::import
