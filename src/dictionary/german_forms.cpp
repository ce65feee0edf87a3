#include "dictionary/german_forms.h"

#include <algorithm>

#include "charset/charset.h"
#include "charset/letters.h"

namespace szotar {

namespace {

// Separable particles, as they stand after the finite verb.
constexpr std::string_view kParticles[] = {
    "ab",     "an",     "auf",    "aus",    "bei",        "ein",      "fest", "fort",   "her",
    "herein", "heraus", "hin",    "hinaus", "los",        "mit",      "nach", "nieder", "vor",
    "vorbei", "weg",    "weiter", "zu",     "zurück"_cwi, "zusammen", "heim", "hoch",
};

bool EndsWith(std::string_view word, std::string_view end) {
  return word.size() > end.size() + 1 && word.ends_with(end);
}

void Add(std::vector<std::string>& out, std::string_view word, std::string candidate) {
  if (candidate.size() < 2 || candidate == word) return;
  if (std::find(out.begin(), out.end(), candidate) == out.end())
    out.push_back(std::move(candidate));
}

// The word with its last umlaut (ä ö ü, capitals too) made a plain vowel;
// empty when it has none.
std::string WithoutLastUmlaut(std::string_view word) {
  static constexpr std::pair<std::string_view, char> kUmlauts[] = {{"ä"_cwi, 'a'}, {"ö"_cwi, 'o'},
                                                                   {"ü"_cwi, 'u'}, {"Ä"_cwi, 'A'},
                                                                   {"Ö"_cwi, 'O'}, {"Ü"_cwi, 'U'}};
  for (std::size_t at = word.size(); at-- > 0;)
    for (const auto& [umlaut, vowel] : kUmlauts)
      if (word[at] == umlaut[0]) {
        std::string plain(word);
        plain[at] = vowel;
        return plain;
      }
  return {};
}

// Each ending cut off the word, and each such stem with its umlaut made plain.
void CutEndings(std::vector<std::string>& out, std::string_view word,
                std::span<const std::string_view> endings) {
  for (const std::string_view ending : endings) {
    if (!EndsWith(word, ending)) continue;
    const std::string_view stem = word.substr(0, word.size() - ending.size());
    Add(out, word, std::string(stem));
    if (std::string plain = WithoutLastUmlaut(stem); !plain.empty()) Add(out, word, plain);
  }
}

// ge-spiel-t: spielen; ge-fahr-en: fahren; ein-ge-lad-en: einladen.
void Participles(std::vector<std::string>& out, std::string_view word) {
  std::vector<std::string_view> prefixes = {""};
  for (const std::string_view particle : kParticles) prefixes.push_back(particle);
  for (const std::string_view prefix : prefixes) {
    const std::string_view marked = word.substr(0, prefix.size());
    if (marked != prefix || word.substr(prefix.size(), 2) != "ge") continue;
    const std::string_view rest = word.substr(prefix.size() + 2);
    if (rest.size() < 3) continue;
    const std::string front(prefix);
    if (rest.ends_with("t")) {
      const std::string_view verb = rest.substr(0, rest.size() - 1);
      Add(out, word, front + std::string(verb) + "en");  // gespielt
      Add(out, word, front + std::string(verb) + "n");   // geändert, gearbeitet
    }
    if (rest.ends_with("en")) Add(out, word, front + std::string(rest));  // gefahren
  }
  if (EndsWith(word, "iert")) Add(out, word, std::string(word.substr(0, word.size() - 1)) + "en");
}

}  // namespace

std::vector<std::string> GermanFormCandidates(std::string_view word) {
  std::vector<std::string> out;
  if (word.find(' ') != std::string_view::npos) return out;
  // Umlaut plurals and their dative: Männer, Bücher(n), Hände, Äpfel.
  if (std::string plain = WithoutLastUmlaut(word); !plain.empty()) {
    Add(out, word, plain);
    static constexpr std::string_view kPlurals[] = {"e", "en", "er", "ern", "n"};
    for (const std::string_view ending : kPlurals)
      if (EndsWith(plain, ending)) Add(out, word, plain.substr(0, plain.size() - ending.size()));
  }
  Participles(out, word);
  // Superlatives before comparatives, so kälteste gives kalt as well as kälte.
  static constexpr std::string_view kDegrees[] = {"este", "esten", "ester", "estes", "estem", "ste",
                                                  "sten", "ster",  "stes",  "stem",  "st",    "ere",
                                                  "eren", "erer",  "eres",  "erem",  "er"};
  CutEndings(out, word, kDegrees);
  return out;
}

std::string AsWrittenNoun(std::string_view word) {
  if (word.size() < 2) return {};
  std::string noun(word);
  for (std::size_t i = 0; i < noun.size(); ++i) {
    const CwiLetter& letter = kCwiLetters[static_cast<unsigned char>(noun[i])];
    if (!letter.letter || !letter.capital) return {};
    if (i > 0) noun[i] = static_cast<char>(letter.partner);
  }
  return noun;
}

std::optional<SeparableVerb> SplitSeparable(std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (blank == 0 || blank == std::string_view::npos) return std::nullopt;
  const std::string_view particle = text.substr(blank + 1);
  if (std::find(std::begin(kParticles), std::end(kParticles), particle) == std::end(kParticles))
    return std::nullopt;
  return SeparableVerb{text.substr(0, blank), particle};
}

std::vector<std::string> SeparableCandidates(std::string_view particle,
                                             std::span<const std::string> infinitives) {
  std::vector<std::string> out;
  for (const std::string& verb : infinitives)
    if (verb.ends_with("n") && verb.find(' ') == std::string::npos)
      Add(out, {}, std::string(particle) + verb);
  return out;
}

}  // namespace szotar
