// Options kept in a file, one a line, read before the command line: what a
// user wants every time (-ia --rank, say). Blank lines and lines starting
// with # are passed over; a line is an option and, after '=' or a blank,
// its value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace szotar {

struct OptionsFileLine {
  int number;                     // from 1
  std::vector<std::string> args;  // "--max", "5"; or "--max=5"
};

// ${XDG_CONFIG_HOME:-$HOME/.config}/PROGRAM/options (an empty or relative
// XDG_CONFIG_HOME counts as unset); nothing without either.
std::optional<std::filesystem::path> OptionsFilePath(const char* xdg_config_home, const char* home,
                                                     const char* program);

// The option lines of the file; none when there is no file. nullopt and
// *error ("PATH: reason") when it cannot be read or is not a plain file.
std::optional<std::vector<OptionsFileLine>> ReadOptionsFile(const std::filesystem::path& path,
                                                            std::string* error);

}  // namespace szotar
