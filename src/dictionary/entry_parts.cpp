#include "dictionary/entry_parts.h"

#include <algorithm>
#include <iterator>

namespace szotar {

namespace {

bool IsGender(char letter) { return letter == 'r' || letter == 'e' || letter == 's'; }

// "vmivel", "vkit/vmit", "vhova": the words a Hungarian valency is written
// with; a word led by "vk", "vm" or "vh" and made of letters.
bool IsValencyWord(std::string_view word) {
  while (!word.empty()) {
    const std::size_t slash = word.find('/');
    const std::string_view alternative = word.substr(0, slash);
    if (alternative.size() < 2 || alternative[0] != 'v' ||
        (alternative[1] != 'k' && alternative[1] != 'm' && alternative[1] != 'h'))
      return false;
    for (const char c : alternative)
      if (c == ' ' || c == '(' || c == ')' || c == '.' || c == ',' || c == '&' ||
          (c >= '0' && c <= '9'))
        return false;
    if (slash == std::string_view::npos) return true;
    word.remove_prefix(slash + 1);
  }
  return false;
}

// The postpositions that follow a valency and belong to it: "vmi után",
// "vkivel szemben" (in UTF-8).
bool IsPostposition(std::string_view word) {
  static constexpr std::string_view kPostpositions[] = {
      "ellen",  "után",    "miatt",   "iránt",   "szemben",  "mellett",     "elől",   "felett",
      "fölött", "előtt",   "együtt",  "szerint", "nézve",    "vonatkozóan", "között", "helyett",
      "alól",   "alapján", "nélkül",  "alatt",   "felé",     "körül",       "mögött", "óta",
      "közben", "révén",   "számára", "részére", "kedvéért", "által",       "mellé",  "mögé",
      "elé",    "közé",    "fölé",    "alá"};
  return std::find(std::begin(kPostpositions), std::end(kPostpositions), word) !=
         std::end(kPostpositions);
}

void AppendWord(std::string& to, std::string_view word) {
  if (!to.empty()) to += ' ';
  to += word;
}

}  // namespace

std::size_t entry_detail::MeaningEnd(std::string_view text) {
  int depth = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '(')
      ++depth;
    else if (text[at] == ')' && depth > 0)
      --depth;
    else if (text[at] == '&' && depth == 0)
      return at;
  }
  return std::string_view::npos;
}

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

GermanParts ParseGerman(std::string_view german) {
  GermanParts parts;
  german = TrimBlanks(german);
  if (german.starts_with("//")) {
    parts.expression = true;
    german = TrimBlanks(german.substr(2));
  }
  if (const std::size_t valency = german.find(" +"); valency != std::string_view::npos) {
    parts.valency = TrimBlanks(german.substr(valency));
    german = german.substr(0, valency);
  }
  // The marks stand after the word, so they come off from the end; the
  // genders are then in reverse.
  char genders[sizeof parts.genders];
  std::size_t gender_count = 0;
  for (bool stripped = true; stripped;) {
    german = TrimBlanks(german);
    stripped = false;
    if (german.size() > 3 && german.ends_with(')') && german[german.size() - 3] == '(' &&
        IsGender(german[german.size() - 2])) {
      if (gender_count < sizeof genders) genders[gender_count++] = german[german.size() - 2];
      german.remove_suffix(3);
      stripped = true;
    } else if (german.size() > 5 && german.ends_with("(Pl.)")) {
      parts.plural_only = true;
      german.remove_suffix(5);
      stripped = true;
    } else if (german.size() > 3 && german.ends_with(" s.")) {
      parts.reflexive = true;
      german.remove_suffix(3);
      stripped = true;
    } else if (parts.long_form.empty() && gender_count == 0 && !parts.plural_only &&
               german.ends_with(')')) {
      // "Dir. (Direktor)": the bracket after a word is the long form.
      const std::size_t open = german.rfind(" (");
      if (open != std::string_view::npos && open > 0 &&
          german.find(')', open) == german.size() - 1) {
        parts.long_form = german.substr(open + 2, german.size() - open - 3);
        german = german.substr(0, open);
        stripped = true;
      }
    }
  }
  std::reverse_copy(genders, genders + gender_count, parts.genders);
  parts.gender_count = gender_count;
  parts.headword = german;
  return parts;
}

std::string_view Headword(std::string_view german) { return ParseGerman(german).headword; }

HungarianParts ParseHungarian(std::string_view hungarian) {
  HungarianParts parts;
  ParseHungarian(hungarian, parts);
  return parts;
}

void ParseHungarian(std::string_view hungarian, HungarianParts& parts) {
  parts.abbreviation = false;
  parts.labels.clear();
  parts.see = {};
  parts.senses.clear();
  hungarian = TrimBlanks(hungarian);
  // The labels in front apply to every meaning.
  const std::string_view rest = entry_detail::SkipLabels(hungarian, [&](std::string_view label) {
    if (label == "röv." || label == "r\x94v.")  // UTF-8 or CWI-2
      parts.abbreviation = true;
    else
      parts.labels.push_back(label);
  });
  if (rest.starts_with("ld. ")) {
    parts.see = TrimBlanks(rest.substr(4));
    return;
  }
  AnyMeaning(hungarian, [&](std::string_view meaning) {
    parts.senses.push_back(meaning);
    return false;
  });
}

HungarianHeadword ReverseHeadword(std::string_view meaning) {
  std::vector<std::string_view> headword, explanation;
  std::size_t postposition = std::string_view::npos;  // its place in `explanation`
  meaning = TrimBlanks(meaning);
  while (!meaning.empty()) {
    if (meaning.front() == '(') {
      const std::size_t close = meaning.find(')');
      const std::size_t end = close == std::string_view::npos ? meaning.size() : close + 1;
      explanation.push_back(meaning.substr(0, end));
      meaning = TrimBlanks(meaning.substr(end));
      continue;
    }
    const std::size_t end = std::min(meaning.find(' '), meaning.size());
    const std::string_view word = meaning.substr(0, end);
    const bool valency = IsValencyWord(word);
    (valency ? explanation : headword).push_back(word);
    meaning = TrimBlanks(meaning.substr(end));
    if (!valency) continue;
    const std::size_t next_end = std::min(meaning.find(' '), meaning.size());
    if (IsPostposition(meaning.substr(0, next_end))) {
      if (postposition == std::string_view::npos) postposition = explanation.size();
      explanation.push_back(meaning.substr(0, next_end));
      meaning = TrimBlanks(meaning.substr(next_end));
    }
  }
  // A meaning that is a valency and its postposition ("vki/vmi helyett") is
  // looked up under the postposition, a word of its own; one that is all
  // valency ("vmi") stands as it is.
  if (headword.empty() && postposition != std::string_view::npos) {
    headword.push_back(explanation[postposition]);
    explanation.erase(explanation.begin() + static_cast<std::ptrdiff_t>(postposition));
  }
  HungarianHeadword result;
  for (const std::string_view word : headword) AppendWord(result.headword, word);
  for (const std::string_view word : explanation) AppendWord(result.explanation, word);
  if (result.headword.empty()) std::swap(result.headword, result.explanation);
  return result;
}

}  // namespace szotar
