// How well a hit answers the query, for the ranked look-up: the smaller
// the class, the better. File order decides within a class.
#pragma once

#include <cstdint>
#include <string_view>

#include "dictionary/match_rule.h"

namespace szotar {

enum class HitClass : std::uint8_t {
  kHeadword = 0,       // the German headword is the query
  kMeaning = 1,        // a Hungarian meaning is the query
  kHeadwordStart = 2,  // the German headword starts with the query
  kWholeWord = 3,      // the query as a whole word anywhere
  kElsewhere = 4,      // any other hit
};
inline constexpr int kHitClasses = 5;

// The class of a matching line (its first 255 characters are looked at).
HitClass ClassifyHit(std::string_view line, const LineMatcher& matcher);

}  // namespace szotar
