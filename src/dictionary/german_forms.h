// German forms that Hunspell's German dictionary leaves as they are, and
// the dictionary forms they may come from: umlaut plurals (Männer: Mann,
// Büchern: Buch), past participles (gespielt: spielen, eingeladen:
// einladen), comparatives and superlatives (länger: lang, kälteste: kalt).
// The rules guess; a caller keeps only the guesses that are headwords.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace szotar {

// The guesses for one CWI-2 word, each once, the word itself left out.
std::vector<std::string> GermanFormCandidates(std::string_view word);

// A word all in capitals (MÄNNER) as German writes a noun (Männer), which
// is what the rules read when case is ignored; empty for any other word.
std::string AsWrittenNoun(std::string_view word);

// A separable verb as it stands in a sentence: the finite verb, a blank and
// its particle ("räumt auf").
struct SeparableVerb {
  std::string_view verb;      // räumt
  std::string_view particle;  // auf
};
std::optional<SeparableVerb> SplitSeparable(std::string_view text);

// The particle joined to each infinitive the finite verb may come from
// (its stems, the form its "ld." line names): auf + räumen = aufräumen.
std::vector<std::string> SeparableCandidates(std::string_view particle,
                                             std::span<const std::string> infinitives);

}  // namespace szotar
