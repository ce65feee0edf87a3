#include "cli/hit_format.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charset/charset.h"
#include "charset/printable.h"
#include "dictionary/dictionary.h"
#include "dictionary/entry_fields.h"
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

// The bytes of the CWI-2 set that stand for themselves in UTF-8 (the
// blank to ~) are copied 16 at a time; only the others go through the
// table. At most 3 bytes a code, and the 16-byte copy past the last one.
// Reads up to 15 bytes past the text's end (a piece's line is followed by
// kReadSlack readable bytes).
// `last`, when not 0, is one more byte put after them (a line's end).
void AppendCodes(ByteBuffer& out, std::string_view cwi, const CodeTable& table, bool json,
                 char last = 0) {
  char* at = out.Extend(3 * cwi.size() + 16);
  const char* from = cwi.data();
  const char* const end = from + cwi.size();
#if defined(__SSE2__)
  const __m128i below_blank = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i quote = _mm_set1_epi8(json ? '"' : 0x7F);
  const __m128i backslash = _mm_set1_epi8(json ? '\\' : 0x7F);
  while (from < end) {
    const char* const chunk_start = from;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // Signed: the codes from 128 on are below the blank too.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, below_blank), _mm_cmpeq_epi8(bytes, del)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
    const auto left = static_cast<std::size_t>(end - from);
    const char* const chunk_end = from + (left < 16 ? left : 16);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (left < 16) mask &= (1u << left) - 1;
    // The plain bytes before each special code copied 16 at a time, the code
    // through the table.
    while (mask != 0) {
      const char* const code = chunk_start + __builtin_ctz(mask);
      mask &= mask - 1;
      std::memcpy(at, from, 16);
      at += code - from;
      const Encoded& entry = table[static_cast<unsigned char>(*code)];
      std::memcpy(at, entry.bytes, 4);
      at += entry.size;
      from = code + 1;
    }
    std::memcpy(at, from, 16);
    at += chunk_end - from;
    from = chunk_end;
  }
#else
  (void)json;
  for (; from < end; ++from) {
    const Encoded& entry = table[static_cast<unsigned char>(*from)];
    std::memcpy(at, entry.bytes, 4);
    at += entry.size;
  }
#endif
  *at = last;
  out.Advance(at + (last != 0 ? 1 : 0));
}
void AppendText(ByteBuffer& out, std::string_view cwi, char last = 0) {
  AppendCodes(out, cwi, kUtf8, false, last);
}
void AppendJson(ByteBuffer& out, std::string_view cwi) { AppendCodes(out, cwi, kJsonUtf8, true); }

// A short text from elsewhere than a piece: copied with the slack that
// AppendCodes reads past its end.
void AppendPadded(ByteBuffer& out, std::string_view cwi, bool json, char last = 0) {
  std::string padded(cwi);
  padded.append(16, '\0');
  AppendCodes(out, std::string_view(padded).substr(0, cwi.size()), json ? kJsonUtf8 : kUtf8, json,
              last);
}

void AppendNumber(ByteBuffer& out, std::size_t value) { out.Append(std::to_string(value)); }

// A dictionary's mark as it leads its hits: valid UTF-8, and in JSON a
// member of its own.
std::string MarkPrefix(OutputFormat format, std::string_view mark) {
  if (mark.empty() || format == OutputFormat::kTsv) return {};
  const std::string printable = Printable(mark);
  if (format == OutputFormat::kText) return printable + ": ";
  std::string member = "\"dictionary\":\"";
  for (const char c : printable) {
    if (c == '"' || c == '\\') member += '\\';
    member += c;
  }
  return member + "\",";
}

}  // namespace

HitFormat::HitFormat(OutputFormat format, bool colour, std::vector<std::string> marks,
                     bool via_column)
    : format_(format), colour_(colour && format == OutputFormat::kText), via_column_(via_column) {
  for (const std::string& mark : marks) marks_.push_back(MarkPrefix(format, mark));
}

std::size_t HitFormat::Append(ByteBuffer& out, int file, std::string_view line, LineMatch match,
                              int dictionary, HitVia via) const {
  std::size_t number_at = out.size();  // only JSON puts one in
  const std::string_view mark = static_cast<std::size_t>(dictionary) < marks_.size()
                                    ? std::string_view(marks_[dictionary])
                                    : std::string_view();
  switch (format_) {
    case OutputFormat::kText:
      out.Append(mark);
      if (colour_) {
        AppendText(out, line.substr(0, match.start));
        out.Append(kMatchStart);
        AppendText(out, line.substr(match.start, match.length));
        out.Append(kMatchEnd);
        AppendText(out, line.substr(match.start + match.length), '\n');
      } else {
        AppendText(out, line, '\n');
      }
      return out.size();
    case OutputFormat::kTsv: {
      const EntryParts parts = SplitEntry(line);
      AppendText(out, parts.german);
      out.Append("\t");
      if (!via_column_) {
        AppendText(out, parts.hungarian, '\n');
        return out.size();
      }
      AppendText(out, parts.hungarian);
      out.Append("\t");
      AppendPadded(out, via.text, false, '\n');
      return out.size();
    }
    case OutputFormat::kJson: {
      const EntryParts parts = SplitEntry(line);
      out.Append("{");
      out.Append(mark);
      out.Append("\"file\":\"");
      out.Append(DictionaryFileName(file));
      out.Append("\",\"line\":");
      number_at = out.size();
      out.Append(",\"german\":\"");
      AppendJson(out, parts.german);
      out.Append("\",\"hungarian\":\"");
      AppendJson(out, parts.hungarian);
      out.Append("\",\"text\":\"");
      AppendJson(out, line);
      out.Append("\",\"match\":{\"start\":");
      AppendNumber(out, match.start);
      out.Append(",\"length\":");
      AppendNumber(out, match.length);
      out.Append("}");
      AppendEntryFields(out, line, AppendJson);
      if (!via.text.empty()) {
        out.Append(",\"via\":\"");
        AppendPadded(out, via.text, true);
        out.Append(via.fuzzy ? "\",\"fuzzy\":true" : "\"");
      }
      out.Append("}\n");
      break;
    }
  }
  return number_at;
}

}  // namespace szotar
