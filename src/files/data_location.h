// Where the dictionary and szin.txt live.
#pragma once

#include <filesystem>
#include <optional>

namespace szotar {

// DIR stands for the root of the drive: `root_option` (--root), else
// $SZOTAR_ROOT, else the "share" folder beside the folder of the executable.
std::filesystem::path ResolveRoot(const std::optional<std::filesystem::path>& root_option,
                                  const char* environment_root,
                                  const std::filesystem::path& executable);
// DIR/szotar/nemet: the dictionary and szin.txt.
std::filesystem::path DataDirectory(const std::filesystem::path& root);

}  // namespace szotar
