// Text from outside (arguments, file names, source lines) as it may be
// repeated in a message on a terminal: control characters and bytes that
// are not UTF-8 are written as escapes, so they cannot act on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace szotar {

// `text` with \e, \a, \b, \t, \n, \r, \\ and \xNN for the other control
// characters (C0, DEL, and C1 written in UTF-8) and for every byte that is
// not part of a well-formed UTF-8 sequence. Printable UTF-8 stays as it is.
std::string Printable(std::string_view text);

}  // namespace szotar
