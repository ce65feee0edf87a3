#include "cli/hit_format.h"

#include <algorithm>
#include <string>

#include "charset/printable.h"
#include "cli/utf8_writer.h"
#include "dictionary/dictionary.h"
#include "dictionary/entry_fields.h"
#include "dictionary/entry_parts.h"

namespace szotar {

namespace {

// The match as grep --color shows it: bold red, the line's end cleared.
constexpr std::string_view kMatchStart = "\x1b[01;31m\x1b[K";
constexpr std::string_view kMatchEnd = "\x1b[m\x1b[K";

const Utf8Writer kUtf8(false);
const Utf8Writer kJsonUtf8(true);

void AppendText(ByteBuffer& out, std::string_view cwi, char last = 0) {
  kUtf8.Append(out, cwi, last);
}
void AppendJson(ByteBuffer& out, std::string_view cwi) { kJsonUtf8.Append(out, cwi); }

// A short text from elsewhere than a piece: copied with the slack that
// the conversion reads past its end.
void AppendPadded(ByteBuffer& out, std::string_view cwi, bool json, char last = 0) {
  std::string padded(cwi);
  padded.append(16, '\0');
  (json ? kJsonUtf8 : kUtf8).Append(out, std::string_view(padded).substr(0, cwi.size()), last);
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
  plain_lines_ = format == OutputFormat::kText && !colour_ &&
                 std::all_of(marks_.begin(), marks_.end(),
                             [](const std::string& prefix) { return prefix.empty(); });
}

void HitFormat::AppendLines(ByteBuffer& out, std::string_view lines) const {
  kUtf8.AppendLines(out, lines);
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
      AppendEntryFields(out, parts, AppendJson);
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
