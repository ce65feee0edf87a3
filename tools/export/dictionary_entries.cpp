#include "export/dictionary_entries.h"

#include <cstring>

#include "charset/charset.h"
#include "dictionary/dictionary.h"
#include "dictionary/entry_parts.h"
#include "files/file_error.h"
#include "files/text_file.h"

namespace szotar::exporter {

namespace {

std::string Reason(int error) {
  return error == kNotRegularFile ? "not a regular file" : std::strerror(error);
}

}  // namespace

std::vector<ExportEntry> ReadDictionaryEntries(const std::filesystem::path& dir) {
  std::vector<ExportEntry> entries;
  TextFile file(64 * 1024);
  for (int i = 0; i < kDictionaryFiles; ++i) {
    const std::filesystem::path path = dir / DictionaryFileName(i);
    if (const int error = file.Open(path); error != 0)
      throw ExportFailure("cannot open " + path.string() + ": " + Reason(error));
    try {
      while (!file.AtEnd()) {
        const std::string line = file.ReadLine();
        if (TrimBlanks(line).empty()) continue;
        const EntryParts parts = SplitEntry(line);
        entries.push_back({CwiToUtf8(parts.german), CwiToUtf8(TrimBlanks(parts.hungarian))});
      }
    } catch (const TextFileReadError& failure) {
      file.Close();
      throw ExportFailure("cannot read " + path.string() + ": " + Reason(failure.host_errno));
    }
    if (const int error = file.Close(); error != 0)
      throw ExportFailure("cannot close " + path.string() + ": " + Reason(error));
  }
  return entries;
}

}  // namespace szotar::exporter
