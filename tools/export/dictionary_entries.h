// The entries of a dictionary folder as the export writes them: every line
// of the 52 files read as the scan reads it, in scan order, in UTF-8.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace szotar::exporter {

// A failure that stops the export, with the message to show.
class ExportFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ExportEntry {
  std::string german;     // the German part, without the gap
  std::string hungarian;  // the Hungarian part, without trailing blanks
};

// Blank lines are passed over. Throws ExportFailure naming the file that
// cannot be opened or read.
std::vector<ExportEntry> ReadDictionaryEntries(const std::filesystem::path& dir);

}  // namespace szotar::exporter
