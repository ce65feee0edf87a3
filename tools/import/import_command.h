// szotar-import [OPTION]... FILE...: reads dictionary sources (the text
// format, TSV, dictd, StarDict or TEI) and writes the 52 dictionary files
// into DIR/szotar/nemet.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "files/data_location.h"
#include "import/directory_swap.h"

namespace szotar::import {

// Exit statuses: 0 written (perhaps with warnings), 1 refused or failed
// (nothing written), 2 a wrong command line, 3 written with lines left out
// (--skip-bad).
inline constexpr int kImported = 0, kRefused = 1, kUsage = 2, kWrittenWithLinesLeftOut = 3;

std::string ImportUsageText();

// `args` without the program name. DIR is --root, else $SZOTAR_ROOT, else
// the user's own root (ImportRoot). "-" reads standard input (`in`).
// `at_step` is called as the new dictionary is put in place.
int RunImport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              std::istream& in, std::ostream& out, std::ostream& err, const SwapHook& at_step = {});

}  // namespace szotar::import
