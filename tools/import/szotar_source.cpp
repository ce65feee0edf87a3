// szotar's own dictionary folder as a source, so that a user can start a
// dictionary of their own from the installed one.
#include <filesystem>
#include <system_error>

#include "dictionary/dictionary.h"
#include "import/existing_dictionary.h"
#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {

namespace {

bool HoldsDictionaryFiles(const std::filesystem::path& dir) {
  std::error_code ec;
  for (int i = 0; i < kDictionaryFiles; ++i)
    if (std::filesystem::exists(std::filesystem::symlink_status(dir / DictionaryFileName(i), ec)))
      return true;
  return false;
}

}  // namespace

void ReadSzotarSource(const std::string& name, EntryIntake& intake) {
  std::filesystem::path dir = name;
  if (!HoldsDictionaryFiles(dir) && HoldsDictionaryFiles(dir / "szotar" / "nemet"))
    dir = dir / "szotar" / "nemet";
  if (!HoldsDictionaryFiles(dir))
    throw SourceFailure("not a szotar dictionary folder (no a01.txt ... z02.txt in it or in " +
                        (std::filesystem::path(name) / "szotar" / "nemet").string() + ")");
  ReadExistingDictionary(dir, intake);
}

}  // namespace szotar::import
