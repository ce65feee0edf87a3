// The colour settings file szin.txt: the text colour in decimal, one
// carriage return, the background colour in decimal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace szotar {

struct ColourSettings {
  std::uint16_t TextColour = 10;       // frames and body text; in use 0-15
  std::uint16_t BackgroundColour = 0;  // every screen's background; in use 0-7
};

inline constexpr const char* kColourFileName = "szin.txt";

// The file's bytes for a pair of colours: "10\r0" for the defaults.
std::string ColourSettingsText(const ColourSettings& colours);

// Writes the colours to a file open for writing and empty. Returns 0 or the
// host's errno.
int WriteColourSettings(int fd, const ColourSettings& colours);

// Reads szin.txt in `dir`, creating it with the defaults when it cannot be
// opened. A file failure is thrown as a FileFailure. `in_dictionary` says
// that `dir` is a dictionary folder, which an import may exchange: the
// file is then created and saved under the dictionary's folder lock.
ColourSettings LoadColourSettingsFile(const std::filesystem::path& dir, bool in_dictionary = false);

// Writes the colours to a new file beside szin.txt, flushed to disk, and
// renames it over szin.txt, so the old file stays whole until the new one
// is complete. A file failure is thrown as a FileFailure, and the new file
// is removed.
void SaveColourSettingsFile(const std::filesystem::path& dir, const ColourSettings& colours,
                            bool in_dictionary = false);

}  // namespace szotar
