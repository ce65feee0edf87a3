// The dictionary forms of an inflected word (házak: ház, Häuser: Haus),
// from Hunspell's Hungarian and German dictionaries as Debian installs them
// (hunspell-hu, hunspell-de-de). Loaded once, both at the same time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace szotar {

class Stemmer {
 public:
  // Looks for hu_HU and de_DE (.aff and .dic) in the folders of `dicpath`
  // (colon-separated, as Hunspell's DICPATH; may be empty), then in
  // /usr/share/hunspell. Only plain files are loaded, so a FIFO in a
  // dictionary's place does not hang the program.
  static Stemmer Load(std::string_view dicpath,
                      std::string_view system_dir = "/usr/share/hunspell");
  Stemmer(Stemmer&&) noexcept;
  Stemmer& operator=(Stemmer&&) noexcept;
  ~Stemmer();

  // The stems of a CWI-2 word in both languages, in CWI-2: without the
  // word itself (nor the word with only its first letter's case changed),
  // each once, a stem written both ways kept only as a capital (Haus, not
  // haus). Stems with a character CWI-2 lacks are left out.
  std::vector<std::string> Stems(std::string_view word) const;

  // Empty when both dictionaries were found; else one line naming the
  // Debian package to install.
  const std::string& missing_hint() const { return missing_hint_; }
  bool any() const;

 private:
  struct Language;
  Stemmer();
  std::vector<std::unique_ptr<Language>> languages_;
  std::string missing_hint_;
};

}  // namespace szotar
