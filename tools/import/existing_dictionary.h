// The dictionary already in place, read back for --add: every line of the
// 52 files split at its gap into the German and the Hungarian part.
#pragma once

#include <filesystem>

#include "import/entry_intake.h"

namespace szotar::import {

// Files that are missing are taken as empty; a line without the gap is a
// fault of its file and line. Throws SourceFailure when a file is there but
// cannot be read.
void ReadExistingDictionary(const std::filesystem::path& dir, EntryIntake& intake);

}  // namespace szotar::import
