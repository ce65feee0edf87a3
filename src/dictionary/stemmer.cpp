#include "dictionary/stemmer.h"

#include <sys/stat.h>

#include <algorithm>
#include <hunspell/hunspell.hxx>
#include <optional>

#include "charset/charset.h"
#include "charset/letters.h"
#include "dictionary/dictionary.h"

namespace szotar {

struct Stemmer::Language {
  Hunspell hunspell;
  Language(const std::string& aff, const std::string& dic) : hunspell(aff.c_str(), dic.c_str()) {}
};

namespace {

struct Wanted {
  StemLanguages bit;
  const char* name;      // hu_HU
  const char* language;  // Hungarian
  const char* package;   // the Debian package that installs it
};
constexpr Wanted kLanguages[] = {{kHungarianStems, "hu_HU", "Hungarian", "hunspell-hu"},
                                 {kGermanStems, "de_DE", "German", "hunspell-de-de"}};

bool IsPlainFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path without ".aff"/".dic" of the first folder holding both files.
std::optional<std::string> FindDictionary(std::string_view dicpath, std::string_view system_dir,
                                          std::string_view name) {
  std::vector<std::string_view> folders;
  for (std::size_t at = 0; at <= dicpath.size();) {
    const std::size_t colon = std::min(dicpath.find(':', at), dicpath.size());
    if (colon > at) folders.push_back(dicpath.substr(at, colon - at));
    at = colon + 1;
  }
  folders.push_back(system_dir);
  for (const std::string_view folder : folders) {
    const std::string base = std::string(folder) + "/" + std::string(name);
    if (IsPlainFile(base + ".aff") && IsPlainFile(base + ".dic")) return base;
  }
  return std::nullopt;
}

// The same word, or one with only its first letter's case changed.
bool SameButFirstCase(std::string_view a, std::string_view b) {
  return a == b || CapitaliseFirst(a) == b || CapitaliseFirst(b) == a;
}

// Hungarian's numerals reduce a number to some of its digits (12345: 5,
// 1956-ban: 195), which no learner means and which would bring every line
// holding them: only a stem with a letter is a word.
bool HasLetter(std::string_view stem) {
  return std::any_of(stem.begin(), stem.end(),
                     [](char c) { return kCwiLetters[static_cast<unsigned char>(c)].letter; });
}

}  // namespace

Stemmer::Stemmer() = default;
Stemmer::Stemmer(Stemmer&&) noexcept = default;
Stemmer& Stemmer::operator=(Stemmer&&) noexcept = default;
Stemmer::~Stemmer() = default;

StemLanguages LanguagesOf(std::string_view word) {
  if (word.find_first_of("áéíóőúűÁÉÍÓŐÚŰ"_cwi) != std::string_view::npos) return kHungarianStems;
  if (word.find_first_of("äÄß"_cwi) != std::string_view::npos) return kGermanStems;
  return kBothStems;
}

Stemmer Stemmer::Load(std::string_view dicpath, StemLanguages languages,
                      std::string_view system_dir) {
  Stemmer stemmer;
  std::vector<const Wanted*> missing;
  for (const Wanted& wanted : kLanguages) {
    if ((languages & wanted.bit) == 0) continue;
    if (const auto base = FindDictionary(dicpath, system_dir, wanted.name))
      stemmer.languages_.push_back(std::make_unique<Language>(*base + ".aff", *base + ".dic"));
    else
      missing.push_back(&wanted);
  }
  if (missing.size() == 1)
    stemmer.missing_hint_ = std::string("--stem: Hunspell's ") + missing[0]->language +
                            " dictionary was not found; install the Debian package " +
                            missing[0]->package;
  else if (missing.size() == 2)
    stemmer.missing_hint_ = std::string("--stem: Hunspell's ") + missing[0]->language + " and " +
                            missing[1]->language +
                            " dictionaries were not found; install the Debian packages " +
                            missing[0]->package + " and " + missing[1]->package;
  return stemmer;
}

bool Stemmer::any() const { return !languages_.empty(); }

std::vector<std::string> Stemmer::Stems(std::string_view word) const {
  std::vector<std::string> stems;
  if (word.empty()) return stems;
  const std::string utf8 = CwiToUtf8(word);
  for (const auto& language : languages_) {
    for (const std::string& found : language->hunspell.stem(utf8)) {
      auto stem = Utf8ToCwi(found);
      if (!stem || !HasLetter(*stem) || SameButFirstCase(*stem, word)) continue;
      if (std::find(stems.begin(), stems.end(), *stem) == stems.end())
        stems.push_back(std::move(*stem));
    }
  }
  // Of haus and Haus only Haus, the form in which the dictionary writes the
  // noun (and the one a hit's "via" then names).
  std::erase_if(stems, [&stems](const std::string& stem) {
    const std::string capital = CapitaliseFirst(stem);
    return capital != stem && std::find(stems.begin(), stems.end(), capital) != stems.end();
  });
  return stems;
}

}  // namespace szotar
