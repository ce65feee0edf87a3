#include "files/data_location.h"

namespace szotar {

std::filesystem::path ResolveRoot(const std::optional<std::filesystem::path>& root_option,
                                  const char* environment_root,
                                  const std::filesystem::path& executable) {
  if (root_option) return *root_option;
  if (environment_root != nullptr && *environment_root != '\0') return environment_root;
  return executable.parent_path().parent_path() / "share";
}

std::filesystem::path DataDirectory(const std::filesystem::path& root) {
  return root / "szotar" / "nemet";
}

}  // namespace szotar
