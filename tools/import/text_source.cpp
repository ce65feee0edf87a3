#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {

void ReadTextSource(const std::string& name, bool tsv, std::istream& in, EntryIntake& intake) {
  const auto source = OpenSource(name, in);
  LineReader lines(*source);
  std::string_view line;
  while (lines.Next(line)) {
    // Left in place, the mark would become part of the first line's text.
    if (lines.number() == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // BOM
    if (tsv)
      intake.TakeTsvLine(line, lines.number());
    else
      intake.TakeTextLine(line, lines.number());
  }
}

void ReadSource(const std::string& name, SourceFormat format, std::istream& in,
                EntryIntake& intake) {
  switch (FormatOf(name, format)) {
    case SourceFormat::kByName:
    case SourceFormat::kText:
      return ReadTextSource(name, false, in, intake);
    case SourceFormat::kTsv:
      return ReadTextSource(name, true, in, intake);
    case SourceFormat::kDictd:
      return ReadDictdSource(name, intake);
    case SourceFormat::kStarDict:
      return ReadStarDictSource(name, intake);
    case SourceFormat::kTei:
      return ReadTeiSource(name, in, intake);
    case SourceFormat::kSzotar:
      return ReadSzotarSource(name, intake);
  }
}

}  // namespace szotar::import
