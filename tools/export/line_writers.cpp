#include "export/line_writers.h"

#include <cstdio>

#include "dictionary/byte_buffer.h"
#include "dictionary/entry_fields.h"

namespace szotar::exporter {

namespace {

// A JSON string's inside: quotes, backslashes and control codes escaped.
void AppendJsonText(ByteBuffer& out, std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      const char escaped[] = {'\\', c};
      out.Append({escaped, 2});
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out.Append(escaped);
    } else {
      out.Append({&c, 1});
    }
  }
}

void AppendString(ByteBuffer& out, std::string_view text) {
  out.Append("\"");
  AppendJsonText(out, text);
  out.Append("\"");
}

}  // namespace

std::string GermanTsv(const std::vector<ExportEntry>& entries) {
  std::string text;
  for (const ExportEntry& entry : entries) text += entry.german + "\t" + entry.hungarian + "\n";
  return text;
}

std::string HungarianTsv(const std::vector<ExportArticle>& articles) {
  std::string text;
  for (const ExportArticle& article : articles)
    for (const ExportArticle::Line& line : article.lines)
      text += article.headword + "\t" + line.first + "\t" + line.second + "\n";
  return text;
}

std::string GermanJson(const std::vector<ExportEntry>& entries) {
  ByteBuffer out;
  for (const ExportEntry& entry : entries) {
    out.Append("{\"german\":");
    AppendString(out, entry.german);
    out.Append(",\"hungarian\":");
    AppendString(out, entry.hungarian);
    AppendEntryFields(out, entry.german + "  " + entry.hungarian, AppendJsonText);
    out.Append("}\n");
  }
  return std::string(out.view());
}

std::string HungarianJson(const std::vector<ExportArticle>& articles) {
  ByteBuffer out;
  for (const ExportArticle& article : articles) {
    out.Append("{\"headword\":");
    AppendString(out, article.headword);
    out.Append(",\"forms\":[");
    for (std::size_t i = 0; i < article.forms.size(); ++i) {
      if (i > 0) out.Append(",");
      AppendString(out, article.forms[i]);
    }
    out.Append("],\"german\":[");
    for (std::size_t i = 0; i < article.lines.size(); ++i) {
      out.Append(i > 0 ? ",{\"german\":" : "{\"german\":");
      AppendString(out, article.lines[i].first);
      out.Append(",\"note\":");
      AppendString(out, article.lines[i].second);
      out.Append("}");
    }
    out.Append("]}\n");
  }
  return std::string(out.view());
}

}  // namespace szotar::exporter
