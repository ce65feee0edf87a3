#include "import/source_line.h"

#include <cstdio>
#include <optional>

#include "charset/charset.h"
#include "import/cwi_conversion.h"

namespace szotar::import {
namespace {

// 1-based column of the character that starts at byte `offset`.
int ColumnOf(std::string_view line, std::size_t offset) {
  int column = 1;
  std::size_t pos = 0;
  while (pos < offset && pos < line.size()) {
    DecodeUtf8(line, pos);
    ++column;
  }
  return column;
}

}  // namespace

std::string DescribeMissingCode(std::string_view text, std::size_t offset) {
  std::size_t pos = offset;
  const char32_t c = DecodeUtf8(text, pos);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c == U'\t') return "a TAB inside the Hungarian part (only one gap may part the entry)";
  std::string message;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    message = "the control character ";
    message += code;
  } else {
    message = "\"";
    message += text.substr(offset, pos - offset);
    message += "\" (";
    message += code;
    message += ")";
  }
  message += " has no CWI-2 code";
  return message;
}

namespace {

std::string_view TrimTrailing(std::string_view text, std::string_view blanks) {
  const auto end = text.find_last_not_of(blanks);
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

ParsedLine ParseSourceLine(std::string_view line, CwiConverter* converter) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (const auto bad = FirstInvalidUtf8(line); bad != std::string_view::npos)
    return LineFault{ColumnOf(line, bad), "the text is not valid UTF-8"};

  const std::string_view text = TrimTrailing(line, " \t");
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos || text[start] == '#') return NoEntry{};
  if (text[start] == '\t') return LineFault{ColumnOf(line, start), "no German part before the TAB"};

  std::size_t gap = std::string_view::npos;
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] == '\t' || (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ')) {
      gap = i;
      break;
    }
  }
  if (gap == std::string_view::npos)
    return LineFault{ColumnOf(line, text.size()),
                     "no Hungarian part: the German part must be followed by a TAB or two "
                     "blanks and the Hungarian part"};
  const std::size_t hungarian_start = text.find_first_not_of(" \t", gap);

  SourceEntry entry;
  entry.german_utf8 = TrimTrailing(text.substr(0, gap), " ");
  entry.hungarian_utf8 = text.substr(hungarian_start);
  const auto convert = [&](const std::string& part, std::size_t part_start,
                           std::string& out) -> std::optional<LineFault> {
    std::size_t bad = 0;
    auto cwi = converter != nullptr ? converter->Convert(part, &bad) : Utf8ToCwi(part, &bad);
    if (!cwi) return LineFault{ColumnOf(line, part_start + bad), DescribeMissingCode(part, bad)};
    out = std::move(*cwi);
    if (converter != nullptr && !converter->replaced().empty()) {
      entry.replaced += entry.replaced.empty() ? "" : ", ";
      entry.replaced += DescribeReplacements(converter->replaced());
    }
    return std::nullopt;
  };
  if (auto fault = convert(entry.german_utf8, 0, entry.german_cwi)) return *fault;
  if (auto fault = convert(entry.hungarian_utf8, hungarian_start, entry.hungarian_cwi))
    return *fault;
  return entry;
}

}  // namespace szotar::import
