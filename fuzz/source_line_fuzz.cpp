// libFuzzer target for the import's line parser. Whatever a source line
// holds:
// - an entry is the line itself: the German part (its leading blanks
//   kept), a gap of a TAB or two or more blanks, the Hungarian part, and
//   only blanks and TABs after it; neither part is empty or ends in a blank,
//   the German part has no gap inside and the Hungarian part no TAB;
// - the CWI-2 texts are the UTF-8 texts converted, and convert back;
// - a line without an entry is blank or a comment;
// - a refusal names a column within the line (or just past its end) and
//   says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "charset/charset.h"
#include "charset/utf8.h"
#include "import/source_line.h"

namespace {

using szotar::import::LineFault;
using szotar::import::NoEntry;
using szotar::import::ParseSourceLine;
using szotar::import::SourceEntry;

bool IsGap(std::string_view text) {
  return !text.empty() && text.find_first_not_of(" \t") == std::string_view::npos &&
         (text.find('\t') != std::string_view::npos || text.size() >= 2);
}

std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) szotar::DecodeUtf8(text, pos);
  return count;
}

// Nothing but blanks and TABs, or a '#' as the first character after blanks.
bool IsBlankOrComment(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
  const auto first = line.find_first_not_of(' ');
  return line[first] == '#';
}

void CheckEntry(std::string_view line, const SourceEntry& entry) {
  const std::string& german = entry.german_utf8;
  const std::string& hungarian = entry.hungarian_utf8;
  const auto start = german.find_first_not_of(' ');
  if (start == std::string::npos || german.back() == ' ' || german[start] == '#') std::abort();
  const std::string_view inner = std::string_view(german).substr(start);
  if (inner.find('\t') != std::string_view::npos || inner.find("  ") != std::string_view::npos)
    std::abort();
  if (hungarian.empty() || hungarian.back() == ' ' || hungarian.back() == '\t' ||
      hungarian.front() == ' ' || hungarian.find('\t') != std::string::npos)
    std::abort();
  // The line is the German part, a gap, the Hungarian part and blanks.
  if (!line.starts_with(german)) std::abort();
  const auto at = line.find(hungarian, german.size());
  if (at == std::string_view::npos || !IsGap(line.substr(german.size(), at - german.size())))
    std::abort();
  const auto tail = line.substr(at + hungarian.size());
  if (tail.find_first_not_of(" \t") != std::string_view::npos) std::abort();

  if (szotar::Utf8ToCwi(german) != entry.german_cwi ||
      szotar::Utf8ToCwi(hungarian) != entry.hungarian_cwi)
    std::abort();
  if (szotar::CwiToUtf8(entry.german_cwi) != german ||
      szotar::CwiToUtf8(entry.hungarian_cwi) != hungarian)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parsed = ParseSourceLine(input);
  std::string_view line = input;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (const auto* entry = std::get_if<SourceEntry>(&parsed)) {
    if (szotar::FirstInvalidUtf8(line) != std::string_view::npos) std::abort();
    CheckEntry(line, *entry);
  } else if (std::holds_alternative<NoEntry>(parsed)) {
    if (!IsBlankOrComment(line)) std::abort();
  } else {
    if (IsBlankOrComment(line) && szotar::FirstInvalidUtf8(line) == std::string_view::npos)
      std::abort();
    const auto& fault = std::get<LineFault>(parsed);
    const bool valid = szotar::FirstInvalidUtf8(line) == std::string_view::npos;
    // Past the end only for a missing part; an invalid line counts its bytes.
    const std::size_t limit = valid ? Characters(line) + 1 : line.size() + 1;
    if (fault.column < 1 || static_cast<std::size_t>(fault.column) > limit) std::abort();
    if (fault.message.empty()) std::abort();
  }
  return 0;
}
