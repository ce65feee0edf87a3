// szotar-import [--root=DIR] FILE...: reads dictionary sources (UTF-8, one
// entry per line) and writes the 52 dictionary files into DIR/szotar/nemet.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "files/data_location.h"

namespace szotar::import {

// Exit statuses: 0 written (perhaps with warnings), 1 a refused input or a
// failure to read or write (nothing written), 2 a wrong command line.
inline constexpr int kImported = 0, kRefused = 1, kUsage = 2;

std::string ImportUsageText();

// `args` without the program name. DIR is --root, else $SZOTAR_ROOT, else
// the user's own root (ImportRoot). "-" reads standard input (`in`).
int RunImport(const std::vector<std::string>& args, const LocationEnvironment& environment,
              std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace szotar::import
