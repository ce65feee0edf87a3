// The command line: szotar [--root DIR] [--lookup TEXT | --count TEXT].
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli/lookup_options.h"

namespace szotar {

struct CommandLine {
  enum class Mode { kInteractive, kLookup, kCount, kHelp, kVersion } mode = Mode::kInteractive;
  std::optional<std::filesystem::path> root;  // --root DIR
  std::string text;                           // UTF-8 text of --lookup / --count
  LookupOptions lookup;                       // -i -a -w -r -m -j --format
};

// nullopt after writing a usage message to *error.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string* error);

std::string UsageText();

}  // namespace szotar
