// What the fuzzers of the import's readers share: an intake that keeps
// what a reader hands it, the check of the dictionary built from it, and
// the splitting of one input into the files of a dictionary.
#pragma once

#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "import/cwi_conversion.h"
#include "import/dictionary_build.h"
#include "import/entry_intake.h"
#include "import/import_report.h"
#include "import/source_reader.h"

namespace fuzz {

// The parts of `input` between the markers "\n==\n"; missing ones empty.
inline std::vector<std::string> Parts(std::string_view input, std::size_t count) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const auto marker = input.find("\n==\n");
    parts.emplace_back(input.substr(0, marker));
    input = marker == std::string_view::npos ? std::string_view{} : input.substr(marker + 4);
  }
  parts.emplace_back(input);
  return parts;
}

// Runs `read` on an intake (the first byte of `flags` chooses
// --transliterate and --skip-bad); a file that cannot be read may be
// refused, nothing else may escape. Every line of the dictionary built
// from what was taken is one the scan reads whole: at most 255
// characters, a gap of two blanks, CR LF at its end and nowhere inside.
inline void ReadAndCheck(unsigned char flags,
                         const std::function<void(szotar::import::EntryIntake&)>& read) {
  using namespace szotar::import;
  EntryStore store;
  std::ostringstream out, err;
  ImportReport report(out, err, (flags & 4) != 0);
  CwiConverter converter((flags & 1) != 0);
  EntryIntake intake(store, report, converter, (flags & 2) != 0);
  intake.BeginSource("fuzz");
  try {
    read(intake);
  } catch (const SourceFailure&) {
    return;
  } catch (const std::bad_alloc&) {
    std::abort();  // the readers bound what one record may cost
  }
  const BuiltDictionary built = BuildDictionary(store);
  for (const std::string& file : built.files) {
    for (std::size_t start = 0; start < file.size();) {
      const auto end = file.find("\r\n", start);
      if (end == std::string::npos) std::abort();
      const std::string_view line = std::string_view(file).substr(start, end - start);
      if (line.size() > kLongestSearchedLine || line.find('\r') != std::string_view::npos ||
          line.find('\n') != std::string_view::npos || line.find("  ") == std::string_view::npos)
        std::abort();
      start = end + 2;
    }
  }
}

}  // namespace fuzz
