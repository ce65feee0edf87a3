// The character set the terminal works in, as the locale names it.
#pragma once

#include <string>

namespace szotar {

// The codeset of the locale that LC_ALL, LC_CTYPE or LANG name (glibc's
// spelling: "UTF-8", "ISO-8859-2", "ANSI_X3.4-1968"). The C and POSIX
// locales, which on today's systems nearly always run in a UTF-8 terminal,
// count as UTF-8. A locale that is not installed is taken at its word: the
// codeset its name gives ("hu_HU.ISO-8859-2"), or UTF-8 when it gives none.
std::string LocaleCodeset();

}  // namespace szotar
