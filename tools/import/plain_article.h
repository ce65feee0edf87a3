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
//
// A sense that is a sentence, or any sense of a headword that is one, is
// parted only where a comma or semicolon follows a sentence's end, a mark
// or a remark in square brackets, so that "Hold the line, please!, Hold the
// wire, please!" gives two meanings and "In 2008, Delta and Northwest
// airlines united." one.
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

// A sentence starts with a capital letter (past quotation marks and remarks
// in square brackets) and ends in ".", "!", "?" or "…"; remarks in square
// brackets and marks in angle brackets after its end do not count, and a
// "." that ends one of the placeholders sb. sth. jd. jdm. jdn. jds. etw.
// etc. usw. is no sentence's end, nor is an ellipsis right after a letter:
// "Cheers! [Br.]", "In 2008, Delta merged." and "Sorry, but ..." are
// sentences, "give sth. the OK.", "what ... for?", "Nähe zu etw." and
// "Dauer..." are not.
bool IsSentence(std::string_view text);

}  // namespace szotar::import
