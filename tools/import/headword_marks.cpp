#include "import/headword_marks.h"

namespace szotar::import {

void Grammar::Take(std::string_view mark) {
  if (mark == "masc" || mark == "m" || mark == "masculine") masculine = true;
  if (mark == "fem" || mark == "f" || mark == "feminine") feminine = true;
  if (mark == "neut" || mark == "neuter") neuter = true;
  if (mark == "pl" || mark == "plural") plural = true;
  if (mark == "v" || mark == "vi" || mark == "vt" || mark == "vr" || mark == "verb") verb = true;
}

std::string HeadwordWithMarks(std::string_view headword, const Grammar& grammar) {
  std::string word(headword);
  // "sich freuen": one verb after "sich".
  if (grammar.verb && word.starts_with("sich ") && word.find(' ', 5) == std::string::npos)
    return word.substr(5) + " s.";
  if (grammar.plural) return word + " (Pl.)";
  std::string genders;
  if (grammar.masculine) genders += "(r)";
  if (grammar.feminine) genders += "(e)";
  if (grammar.neuter) genders += "(s)";
  return genders.empty() ? word : word + " " + genders;
}

}  // namespace szotar::import
