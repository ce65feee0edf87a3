// The dictionary forms of an inflected word (házak: ház, Häuser: Haus),
// from Hunspell's Hungarian and German dictionaries as Debian installs them
// (hunspell-hu, hunspell-de-de). Loaded once, one after the other: libhunspell
// builds a table of its own shared by every dictionary without a lock, so
// two loads at the same time race for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace szotar {

// Which of the two languages a word may be: a letter that only one of them
// has (á é í ó ő ú ű, ä ß) decides, else both.
enum StemLanguages : unsigned { kHungarianStems = 1, kGermanStems = 2, kBothStems = 3 };
StemLanguages LanguagesOf(std::string_view word);

class Stemmer {
 public:
  // Looks for hu_HU and de_DE (.aff and .dic) in the folders of `dicpath`
  // (colon-separated, as Hunspell's DICPATH; may be empty), then in
  // /usr/share/hunspell. Only plain files are loaded, so a FIFO in a
  // dictionary's place does not hang the program.
  // Only the `languages` asked for are loaded.
  static Stemmer Load(std::string_view dicpath, StemLanguages languages = kBothStems,
                      std::string_view system_dir = "/usr/share/hunspell");
  Stemmer(Stemmer&&) noexcept;
  Stemmer& operator=(Stemmer&&) noexcept;
  ~Stemmer();

  // The stems of a CWI-2 word in both languages, in CWI-2: without the
  // word itself (nor the word with only its first letter's case changed),
  // each once, a stem written both ways kept only as a capital (Haus, not
  // haus). Stems with a character CWI-2 lacks, or without a letter, are
  // left out.
  std::vector<std::string> Stems(std::string_view word) const;

  // Empty when the dictionaries asked for were found; else one line naming
  // the Debian package to install.
  const std::string& missing_hint() const { return missing_hint_; }
  bool any() const;

 private:
  struct Language;
  Stemmer();
  std::vector<std::unique_ptr<Language>> languages_;
  std::string missing_hint_;
};

}  // namespace szotar
