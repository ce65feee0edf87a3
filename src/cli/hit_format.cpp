#include "cli/hit_format.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "charset/charset.h"
#include "dictionary/dictionary.h"
#include "dictionary/entry_parts.h"

namespace szotar {

namespace {

// The match as grep --color shows it: bold red, the line's end cleared.
constexpr std::string_view kMatchStart = "\x1b[01;31m\x1b[K";
constexpr std::string_view kMatchEnd = "\x1b[m\x1b[K";

// Each code's bytes, padded to four so that one fixed-size copy writes them.
struct Encoded {
  char bytes[4];
  std::uint8_t size;
};
using CodeTable = std::array<Encoded, 256>;

CodeTable MakeTable(bool json) {
  CodeTable table{};
  for (int code = 0; code < 256; ++code) {
    std::string utf8;
    AppendUtf8(utf8, kCwiGlyphs[code]);
    if (json && (code == '"' || code == '\\')) utf8 = std::string("\\") + static_cast<char>(code);
    Encoded& entry = table[code];
    std::memcpy(entry.bytes, utf8.data(), utf8.size());
    entry.size = static_cast<std::uint8_t>(utf8.size());
  }
  return table;
}

const CodeTable kUtf8 = MakeTable(false);
const CodeTable kJsonUtf8 = MakeTable(true);

// At most 3 bytes a code, and the 4-byte copy of the last one.
void AppendCodes(ByteBuffer& out, std::string_view cwi, const CodeTable& table) {
  char* at = out.Extend(3 * cwi.size() + 1);
  for (const char c : cwi) {
    const Encoded& entry = table[static_cast<unsigned char>(c)];
    std::memcpy(at, entry.bytes, 4);
    at += entry.size;
  }
  out.Advance(at);
}

void AppendNumber(ByteBuffer& out, std::size_t value) { out.Append(std::to_string(value)); }

}  // namespace

void AppendUtf8Text(ByteBuffer& out, std::string_view cwi) { AppendCodes(out, cwi, kUtf8); }

HitFormat::HitFormat(OutputFormat format, bool colour)
    : format_(format), colour_(colour && format == OutputFormat::kText) {}

std::size_t HitFormat::Append(ByteBuffer& out, int file, std::string_view line,
                              LineMatch match) const {
  std::size_t number_at = 0;
  switch (format_) {
    case OutputFormat::kText:
      if (colour_) {
        AppendCodes(out, line.substr(0, match.start), kUtf8);
        out.Append(kMatchStart);
        AppendCodes(out, line.substr(match.start, match.length), kUtf8);
        out.Append(kMatchEnd);
        AppendCodes(out, line.substr(match.start + match.length), kUtf8);
      } else {
        AppendCodes(out, line, kUtf8);
      }
      break;
    case OutputFormat::kTsv: {
      const EntryParts parts = SplitEntry(line);
      AppendCodes(out, parts.german, kUtf8);
      out.Append("\t");
      AppendCodes(out, parts.hungarian, kUtf8);
      break;
    }
    case OutputFormat::kJson: {
      const EntryParts parts = SplitEntry(line);
      out.Append("{\"file\":\"");
      out.Append(DictionaryFileName(file));
      out.Append("\",\"line\":");
      number_at = out.size();
      out.Append(",\"german\":\"");
      AppendCodes(out, parts.german, kJsonUtf8);
      out.Append("\",\"hungarian\":\"");
      AppendCodes(out, parts.hungarian, kJsonUtf8);
      out.Append("\",\"text\":\"");
      AppendCodes(out, line, kJsonUtf8);
      out.Append("\",\"match\":{\"start\":");
      AppendNumber(out, match.start);
      out.Append(",\"length\":");
      AppendNumber(out, match.length);
      out.Append("}}");
      break;
    }
  }
  out.Append("\n");
  return format_ == OutputFormat::kJson ? number_at : out.size();
}

}  // namespace szotar
