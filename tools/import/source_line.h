// One line of a dictionary source: UTF-8 text, the German part, then a TAB
// or two or more blanks, then the Hungarian part. Blank lines and lines
// whose first non-blank character is '#' hold no entry.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace szotar::import {

struct NoEntry {};  // a blank or comment line

struct SourceEntry {
  std::string german_utf8;     // leading blanks kept, trailing blanks dropped
  std::string hungarian_utf8;  // trailing blanks dropped
  std::string german_cwi;      // the same texts in CWI-2
  std::string hungarian_cwi;
  std::string replaced;  // the characters written in another form, described
};

// Why a line is refused, and the 1-based column (in characters, a TAB
// counting as one) of the offending character or of the line's end.
struct LineFault {
  int column;
  std::string message;
};

using ParsedLine = std::variant<NoEntry, SourceEntry, LineFault>;

class CwiConverter;

// Why the character at byte `offset` of `text` cannot be written.
std::string DescribeMissingCode(std::string_view text, std::size_t offset);

// `line` comes without its line feed; a CR before it is dropped here. The
// parts are converted by `converter` (which may transliterate), else strictly.
ParsedLine ParseSourceLine(std::string_view line, CwiConverter* converter = nullptr);

}  // namespace szotar::import
