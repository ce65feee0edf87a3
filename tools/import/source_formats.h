// The readers of the source formats. Each hands its entries to the intake
// and throws SourceFailure when a file cannot be read at all.
#pragma once

#include <iosfwd>
#include <string>

#include "import/entry_intake.h"
#include "import/import_options.h"

namespace szotar::import {

// `name` as given on the command line ("-" standard input, for the text
// formats only).
void ReadSource(const std::string& name, SourceFormat format, std::istream& in,
                EntryIntake& intake);

// The text format and TSV, line by line.
void ReadTextSource(const std::string& name, bool tsv, std::istream& in, EntryIntake& intake);
// dictd: NAME.index with NAME.dict or NAME.dict.dz beside it.
void ReadDictdSource(const std::string& name, EntryIntake& intake);
// StarDict: NAME.ifo with NAME.idx(.gz), NAME.dict(.dz) and NAME.syn.
void ReadStarDictSource(const std::string& name, EntryIntake& intake);
// TEI XML (FreeDict's format), plain or gzip-compressed.
void ReadTeiSource(const std::string& name, std::istream& in, EntryIntake& intake);
// szotar's own dictionary folder, the 52 CWI-2 files: FOLDER itself or
// FOLDER/szotar/nemet.
void ReadSzotarSource(const std::string& name, EntryIntake& intake);

}  // namespace szotar::import
