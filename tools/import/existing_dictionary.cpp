#include "import/existing_dictionary.h"

#include <iostream>
#include <system_error>

#include "dictionary/dictionary.h"
#include "import/source_reader.h"

namespace szotar::import {
namespace {

void TakeLine(std::string_view line, LineNumber number, EntryIntake& intake) {
  if (line.find_first_not_of(' ') == std::string_view::npos) return;
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20) {
      intake.Fault(number, 0, "a control character in the line");
      return;
    }
  const auto gap = line.find("  ");
  const auto hungarian = gap == std::string_view::npos ? gap : line.find_first_not_of(' ', gap);
  if (gap == 0 || hungarian == std::string_view::npos) {
    intake.Fault(number, 0, "no German part, two blanks and Hungarian part");
    return;
  }
  std::string_view text = line.substr(hungarian);
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  intake.TakeCwiEntry(line.substr(0, gap), text, number);
}

}  // namespace

void ReadExistingDictionary(const std::filesystem::path& dir, EntryIntake& intake) {
  for (int i = 0; i < kDictionaryFiles; ++i) {
    const std::filesystem::path path = dir / DictionaryFileName(i);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
    try {
      RequireRegularFile(path.string());
    } catch (const SourceFailure& failure) {
      throw SourceFailure(path.string() + ": " + failure.what());
    }
    ReadingFile(path.string(), [&] {
      const auto source = OpenSource(path.string(), std::cin);
      intake.BeginSource(path.string());
      // As the scan reads: a CR ends a line and takes one LF after it
      // along, a Ctrl-Z ends the file. Read a line at a time, so that a
      // file of no dictionary stops at its first overlong line.
      LineReader lines(*source, '\r');
      std::string_view line;
      while (lines.Next(line)) {
        if (lines.number() > 1 && line.starts_with('\n')) line.remove_prefix(1);
        const auto end = line.find('\x1A');
        TakeLine(line.substr(0, end), lines.number(), intake);
        if (end != std::string_view::npos) break;
      }
    });
  }
}

}  // namespace szotar::import
