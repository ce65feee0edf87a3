// Look-up from the command line, for scripts and pipes: the same files and
// the same matching rule as the screens, no terminal touched.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "cli/lookup_options.h"
#include "files/data_location.h"

namespace szotar {

// The exit status for a TEXT that cannot be searched for (empty, or with a
// character that CWI-2 lacks): a usage error, as for a bad command line.
inline constexpr int kRefusedText = 2;

// `--lookup TEXT` (count_only false) writes every hit as UTF-8, one per line
// in the format asked for, the match highlighted with SGR codes when
// `colour`; `--count TEXT` writes the number of hits. `options` change the
// matching rule, the order and the format. Returns the exit status: 0
// found, 1 nothing found, kRefusedText, the DOS error number on a file
// failure (with one line on `err` naming the file and the reason), 101 when
// `out` cannot be written. The dictionaries are searched in order, and a
// hit of a marked one is printed with its mark.
int RunLookupCommand(const DictionarySet& dictionaries, std::string_view utf8_text, bool count_only,
                     std::FILE* out, std::FILE* err, bool colour,
                     const LookupOptions& options = {});

}  // namespace szotar
