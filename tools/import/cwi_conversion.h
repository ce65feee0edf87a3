// Source text into CWI-2, optionally with the nearest form the set has for
// a character it lacks: typographic quotes and dashes as " ' -, the ellipsis
// as "...", other blanks as a blank, the euro sign as "EUR", letters with
// accents the set lacks as their base letters (Unicode's decompositions and
// ICU's Latin-ASCII transliteration), other characters by their
// compatibility decomposition ("³" as "3", "½" as "1/2"), and invisible
// format characters and stray combining marks dropped. A C1 control
// (U+0080-U+009F) is taken as the Windows-1252 character of its byte, which
// is what it stands for in text of that code page read as Latin-1 (U+0085
// as "…", and so "...").
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace szotar::import {

class CwiConverter {
 public:
  explicit CwiConverter(bool transliterate);
  ~CwiConverter();
  CwiConverter(const CwiConverter&) = delete;
  CwiConverter& operator=(const CwiConverter&) = delete;

  // The CWI-2 form of `utf8`, or nullopt with `*bad_offset` at the first
  // character that has none (or is not UTF-8).
  std::optional<std::string> Convert(std::string_view utf8, std::size_t* bad_offset);

  // The characters the last Convert wrote in another form, with their forms
  // (both UTF-8).
  const std::vector<std::pair<std::string, std::string>>& replaced() const { return replaced_; }

 private:
  // The CWI-2 form of one character CWI-2 lacks, or nullopt; cached.
  const std::optional<std::string>& NearestForm(char32_t c);
  std::optional<std::string> FindForm(char32_t c) const;

  bool transliterate_;
  struct Icu;
  std::unique_ptr<Icu> icu_;
  std::unordered_map<char32_t, std::optional<std::string>> forms_;
  std::vector<std::pair<std::string, std::string>> replaced_;
};

// "FORM" as "FORM", ... for a warning.
std::string DescribeReplacements(const std::vector<std::pair<std::string, std::string>>& replaced);

}  // namespace szotar::import
