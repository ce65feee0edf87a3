// Text from outside (arguments, file names, source lines) as it may be
// repeated in a message on a terminal: control characters and bytes that
// are not UTF-8 are written as escapes, so they cannot act on the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace szotar {

// `text` with \e, \a, \b, \t, \n, \r, \\ and \xNN for the other control
// characters (C0, DEL, and C1 written in UTF-8) and for every byte that is
// not part of a well-formed UTF-8 sequence, and \uXXXX for the invisible
// format characters (U+202E, U+FEFF, U+200B ...). Printable UTF-8 stays as
// it is.
std::string Printable(std::string_view text);

// A message quotes no more of an outside text than this many characters.
inline constexpr std::size_t kLongestExcerpt = 80;

// The first kLongestExcerpt characters of `text` (UTF-8; a byte that is not
// counts as one), with "..." when there is more. Not yet made Printable.
std::string Excerpt(std::string_view text);

}  // namespace szotar
