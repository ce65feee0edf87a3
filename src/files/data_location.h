// Where the dictionary and szin.txt live.
//
// DIR stands for the root of a drive: the dictionary is DIR/szotar/nemet.
// --root DIR or $SZOTAR_ROOT name DIR, and szin.txt lies beside the
// dictionary. Without either, the user's own dictionary
// (${XDG_DATA_HOME:-~/.local/share}/szotar/nemet, when it holds the files)
// and the one installed beside the program (<prefix>/share/szotar/nemet)
// are both searched, the user's own first, and szin.txt lies beside the
// first. The installed dictionary may be read-only and is shared by every
// user, so when it is the only one its colour settings are the user's:
// ${XDG_CONFIG_HOME:-~/.config}/szotar. --dictionary DIR adds more
// dictionaries after these, whose hits are marked with DIR.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace szotar {

// The environment the places depend on; a null or empty value is unset.
struct LocationEnvironment {
  const char* szotar_root = nullptr;      // $SZOTAR_ROOT
  const char* xdg_data_home = nullptr;    // $XDG_DATA_HOME
  const char* xdg_config_home = nullptr;  // $XDG_CONFIG_HOME
  const char* home = nullptr;             // $HOME, else the user's home in the passwd file

  static LocationEnvironment FromProcess();
};

// The dictionary folders a search reads, in order, each with the mark of
// its hits: empty for the user's own and the installed dictionary (and for
// --root's), the DIR as given for one of --dictionary.
struct DictionarySet {
  DictionarySet() = default;
  // One dictionary, unmarked.
  DictionarySet(std::filesystem::path only) : folders{std::move(only)}, marks(1) {}  // NOLINT
  std::vector<std::filesystem::path> folders;
  std::vector<std::string> marks;
  bool AnyMarked() const;
};

struct DataLocation {
  std::filesystem::path data_dir;    // the first dictionary searched: the 52 files
  std::filesystem::path colour_dir;  // szin.txt
  DictionarySet dictionaries;        // data_dir and those searched after it
};

// The dictionaries szotar reads: --root (`root_option`) or $SZOTAR_ROOT
// alone; else the user's own and the installed one beside `executable`
// (<prefix>/bin/szotar), once when they are the same folder (same device
// and inode), the installed one alone when the user has none. Then each of
// `more` (--dictionary): DIR itself when it holds the files, else
// DIR/szotar/nemet; a folder already searched is not searched again.
DataLocation LocateDictionary(const std::optional<std::filesystem::path>& root_option,
                              const LocationEnvironment& environment,
                              const std::filesystem::path& executable,
                              std::span<const std::string> more = {});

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
