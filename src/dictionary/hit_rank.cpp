/*
 * Tests a line from the best class down and returns at the first test that holds, so a line that
 * fits several classes gets the smallest.
 */
#include "dictionary/hit_rank.h"

#include "dictionary/entry_parts.h"
#include "files/text_file.h"

namespace szotar {

HitClass ClassifyHit(std::string_view line, const LineMatcher& matcher) {
  line = line.substr(0, kMaxLineLength);
  const EntryParts parts = SplitEntry(line);
  const std::string_view headword = Headword(parts.german);
  if (matcher.Equals(headword)) return HitClass::kHeadword;
  if (AnyMeaning(parts.hungarian, [&](std::string_view m) { return matcher.Equals(m); }))
    return HitClass::kMeaning;
  if (matcher.StartsWith(headword)) return HitClass::kHeadwordStart;
  if (matcher.HasWholeWord(line)) return HitClass::kWholeWord;
  // Left for a query that occurs only inside longer words.
  return HitClass::kElsewhere;
}

}  // namespace szotar
