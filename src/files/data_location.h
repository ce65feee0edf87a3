// Where the dictionary and szin.txt live.
//
// DIR stands for the root of a drive: the dictionary is DIR/szotar/nemet.
// --root DIR or $SZOTAR_ROOT name DIR, and szin.txt lies beside the
// dictionary. Without either, the user's own dictionary comes first
// (${XDG_DATA_HOME:-~/.local/share}/szotar/nemet, when it holds the files),
// then the one installed beside the program (<prefix>/share/szotar/nemet).
// The installed dictionary may be read-only and is shared by every user, so
// its colour settings are the user's: ${XDG_CONFIG_HOME:-~/.config}/szotar.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace szotar {

// The environment the places depend on; a null or empty value is unset.
struct LocationEnvironment {
  const char* szotar_root = nullptr;      // $SZOTAR_ROOT
  const char* xdg_data_home = nullptr;    // $XDG_DATA_HOME
  const char* xdg_config_home = nullptr;  // $XDG_CONFIG_HOME
  const char* home = nullptr;             // $HOME, else the user's home in the passwd file

  static LocationEnvironment FromProcess();
};

struct DataLocation {
  std::filesystem::path data_dir;    // the 52 dictionary files
  std::filesystem::path colour_dir;  // szin.txt
};

// The dictionary szotar reads: --root (`root_option`), $SZOTAR_ROOT, the
// user's own, or the installed one beside `executable` (<prefix>/bin/szotar).
DataLocation LocateDictionary(const std::optional<std::filesystem::path>& root_option,
                              const LocationEnvironment& environment,
                              const std::filesystem::path& executable);

// The root szotar-import writes: --root, $SZOTAR_ROOT, else the user's own
// root, never the installed one. nullopt when no home is known.
std::optional<std::filesystem::path> ImportRoot(
    const std::optional<std::filesystem::path>& root_option,
    const LocationEnvironment& environment);

// ${XDG_DATA_HOME:-$HOME/.local/share}; nullopt when no home is known.
std::optional<std::filesystem::path> UserDataRoot(const LocationEnvironment& environment);
// ${XDG_CONFIG_HOME:-$HOME/.config}/szotar; nullopt when no home is known.
std::optional<std::filesystem::path> UserConfigDirectory(const LocationEnvironment& environment);

// DIR/szotar/nemet: the dictionary (and, for a named root, szin.txt).
std::filesystem::path DataDirectory(const std::filesystem::path& root);

// Creates the missing folders of the user's colour folder `dir`, private (0700)
// as the XDG rules ask. Returns "szotar: FOLDER: REASON" for the folder
// that could not be made, or nullopt.
std::optional<std::string> PrepareColourDirectory(const std::filesystem::path& dir);

}  // namespace szotar
