// What the command-line look-up may add to the screens' matching rule:
// case and accents ignored, whole words only. The screens use none of it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace szotar {

struct MatchOptions {
  bool ignore_case = false;     // A and a, Ä and ä, Ő and ő ... are the same
  bool ignore_accents = false;  // a á ä, e é, o ó ö ő, u ú ü ű ... are the same, ß is ss
  bool whole_word = false;      // no letter right before or after the match
};

// Where a line matched, in characters of the line (0-based).
struct LineMatch {
  std::size_t start = 0, length = 0;
};

// The letters of the dictionary's character set: A-Z, a-z, the accented
// letters and ß. What a whole-word match must not touch.
bool IsWordLetter(unsigned char c);

// A byte-for-byte fold of a text: small letters for capitals (ignoring case)
// and base letters for accented ones (ignoring accents; ß becomes s, so a
// folded text keeps its length and its line ends).
class ByteFold {
 public:
  explicit ByteFold(const MatchOptions& options);
  unsigned char operator()(unsigned char c) const { return table_[c]; }
  // out[i] = fold(in[i]) for n bytes; `out` may not overlap `in`.
  void Apply(const char* in, std::size_t n, char* out) const;
  bool Identity() const { return identity_; }
  const std::array<unsigned char, 256>& table() const { return table_; }

 private:
  std::array<unsigned char, 256> table_{};
  bool identity_ = true;
  bool vector_fold_ = false;  // the table fits the AVX2 loop
};

// One query under a set of options: finds it in a line and compares it with
// parts of a line. Without options it finds what a search on the screens
// finds, so that a script sees the lines a user sees: the query or the query
// with its first letter in capitals, in the first 255 characters of a line,
// the typed form first.
class LineMatcher {
 public:
  // `query`: CWI-2 bytes, not empty.
  LineMatcher(std::string_view query, const MatchOptions& options);

  // The first match in the line's first 255 characters: of the query, else
  // of its capitalised form. Ignoring accents, ß matches ss; a match that
  // covers part of a ß covers the whole of it.
  std::optional<LineMatch> Find(std::string_view line) const;
  // Whether a whole-word match exists, whatever the options say.
  bool HasWholeWord(std::string_view line) const;
  // `text` is the query, or starts with it, under the options.
  bool Equals(std::string_view text) const;
  bool StartsWith(std::string_view text) const;

  const MatchOptions& options() const { return options_; }
  const ByteFold& fold() const { return fold_; }
  // What a search of folded text (ByteFold) must find in every matching
  // line: a piece of the query (and its capitalised form), and whether
  // finding it already proves a match (no whole-word test, no ß).
  std::string_view probe() const { return probe_; }
  std::string_view probe_capitalised() const { return probe_capitalised_; }
  bool probe_is_exact() const { return probe_exact_; }

 private:
  std::optional<LineMatch> FindIn(std::string_view line, bool whole_word) const;
  bool Compare(std::string_view text, bool prefix) const;

  MatchOptions options_;
  ByteFold fold_;
  bool folds_;               // case or accents ignored
  std::string folded_;       // the query folded, ß written as ss
  std::string capitalised_;  // the same with its first letter in capitals (or equal)
  std::string probe_, probe_capitalised_;
  bool probe_exact_ = true;
};

}  // namespace szotar
