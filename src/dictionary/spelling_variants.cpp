#include "dictionary/spelling_variants.h"

#include <cstddef>
#include <span>
#include <utility>

#include "charset/charset.h"

namespace szotar {

namespace {

constexpr std::size_t kMostVaried = 4;

struct Replacement {
  std::string_view from;
  std::string_view to;
};

// Each subset of the first occurrences (not overlapping) of the pairs'
// `from`, replaced by their `to`; the empty subset left out.
std::vector<std::string> Spellings(std::string_view text, std::span<const Replacement> pairs) {
  std::vector<std::pair<std::size_t, const Replacement*>> places;
  for (std::size_t at = 0; at + 1 < text.size() && places.size() < kMostVaried;) {
    const Replacement* found = nullptr;
    for (const Replacement& pair : pairs)
      if (text.substr(at, pair.from.size()) == pair.from) found = &pair;
    if (found == nullptr) {
      ++at;
      continue;
    }
    places.emplace_back(at, found);
    at += found->from.size();
  }
  std::vector<std::string> out;
  for (unsigned subset = 1; subset < (1u << places.size()); ++subset) {
    std::string spelling;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < places.size(); ++k) {
      if ((subset & (1u << k)) == 0) continue;
      const auto& [at, pair] = places[k];
      spelling.append(text.substr(copied, at - copied)).append(pair->to);
      copied = at + pair->from.size();
    }
    spelling.append(text.substr(copied));
    out.push_back(std::move(spelling));
  }
  return out;
}

}  // namespace

std::vector<std::string> UmlautSpellings(std::string_view text) {
  static constexpr Replacement kPairs[] = {
      {"ae", "ä"_cwi}, {"oe", "ö"_cwi}, {"ue", "ü"_cwi},
      {"Ae", "Ä"_cwi}, {"Oe", "Ö"_cwi}, {"Ue", "Ü"_cwi},
  };
  return Spellings(text, kPairs);
}

std::vector<std::string> SharpSSpellings(std::string_view text) {
  static constexpr Replacement kPairs[] = {{"ss", "ß"_cwi}};
  return Spellings(text, kPairs);
}

}  // namespace szotar
