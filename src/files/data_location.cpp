#include "files/data_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "charset/printable.h"

namespace szotar {

namespace {

namespace fs = std::filesystem;

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// An XDG base directory from its variable, or HOME/fallback. A relative
// value is invalid by the XDG rules and counts as unset.
std::optional<fs::path> BaseDirectory(const char* variable, const LocationEnvironment& environment,
                                      const char* fallback) {
  if (IsSet(variable) && fs::path(variable).is_absolute()) return fs::path(variable);
  if (!IsSet(environment.home)) return std::nullopt;
  return fs::path(environment.home) / fallback;
}

// A root given by --root or $SZOTAR_ROOT.
std::optional<fs::path> NamedRoot(const std::optional<fs::path>& root_option,
                                  const LocationEnvironment& environment) {
  if (root_option) return *root_option;
  if (IsSet(environment.szotar_root)) return fs::path(environment.szotar_root);
  return std::nullopt;
}

// The user's own dictionary counts once it holds the first file of a scan.
bool HoldsDictionary(const fs::path& data_dir) {
  std::error_code ec;
  return fs::exists(data_dir / "a01.txt", ec);
}

}  // namespace

LocationEnvironment LocationEnvironment::FromProcess() {
  LocationEnvironment environment{std::getenv("SZOTAR_ROOT"), std::getenv("XDG_DATA_HOME"),
                                  std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")};
  if (!IsSet(environment.home)) {
    const passwd* user = getpwuid(getuid());
    if (user != nullptr) environment.home = user->pw_dir;
  }
  return environment;
}

std::optional<fs::path> UserDataRoot(const LocationEnvironment& environment) {
  return BaseDirectory(environment.xdg_data_home, environment, ".local/share");
}

std::optional<fs::path> UserConfigDirectory(const LocationEnvironment& environment) {
  const auto base = BaseDirectory(environment.xdg_config_home, environment, ".config");
  if (!base) return std::nullopt;
  return *base / "szotar";
}

fs::path DataDirectory(const fs::path& root) { return root / "szotar" / "nemet"; }

bool DictionarySet::AnyMarked() const {
  for (const std::string& mark : marks)
    if (!mark.empty()) return true;
  return false;
}

namespace {

// The default folders: --root's, or the user's own and the installed one.
DataLocation DefaultDictionaries(const std::optional<fs::path>& root_option,
                                 const LocationEnvironment& environment,
                                 const fs::path& executable) {
  if (const auto named = NamedRoot(root_option, environment)) {
    const fs::path dir = DataDirectory(*named);
    return {dir, dir, DictionarySet(dir)};
  }
  const fs::path installed = DataDirectory(executable.parent_path().parent_path() / "share");
  if (const auto user_root = UserDataRoot(environment)) {
    const fs::path dir = DataDirectory(*user_root);
    if (HoldsDictionary(dir)) {
      DataLocation location{dir, dir, DictionarySet(dir)};
      std::error_code ec;
      if (HoldsDictionary(installed) && !fs::equivalent(dir, installed, ec)) {
        location.dictionaries.folders.push_back(installed);
        location.dictionaries.marks.emplace_back();
      }
      return location;
    }
  }
  const auto config = UserConfigDirectory(environment);
  return {installed, config ? *config : installed, DictionarySet(installed)};
}

bool SearchedAlready(const DictionarySet& set, const fs::path& dir) {
  for (const fs::path& folder : set.folders) {
    std::error_code ec;
    if (folder == dir || fs::equivalent(folder, dir, ec)) return true;
  }
  return false;
}

}  // namespace

DataLocation LocateDictionary(const std::optional<fs::path>& root_option,
                              const LocationEnvironment& environment, const fs::path& executable,
                              std::span<const std::string> more) {
  DataLocation location = DefaultDictionaries(root_option, environment, executable);
  for (const std::string& given : more) {
    const fs::path dir = HoldsDictionary(given) ? fs::path(given) : DataDirectory(given);
    if (SearchedAlready(location.dictionaries, dir)) continue;
    location.dictionaries.folders.push_back(dir);
    location.dictionaries.marks.push_back(given);
  }
  return location;
}

std::optional<fs::path> ImportRoot(const std::optional<fs::path>& root_option,
                                   const LocationEnvironment& environment) {
  if (const auto named = NamedRoot(root_option, environment)) return named;
  return UserDataRoot(environment);
}

std::optional<std::string> PrepareColourDirectory(const fs::path& dir) {
  fs::path partial;
  for (const fs::path& part : dir) {
    partial /= part;
    // EEXIST for the folders already there, even where they cannot be written.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      return "szotar: " + Printable(partial.string()) + ": " + std::strerror(errno);
  }
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0)
    return "szotar: " + Printable(dir.string()) + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode))
    return "szotar: " + Printable(dir.string()) + ": " + std::strerror(ENOTDIR);
  return std::nullopt;
}

}  // namespace szotar
