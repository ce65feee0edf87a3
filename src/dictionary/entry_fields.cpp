#include "dictionary/entry_fields.h"

#include <vector>

#include "dictionary/entry_parts.h"

namespace szotar {

namespace {

std::string_view Article(char gender) {
  return gender == 'r' ? "der" : gender == 'e' ? "die" : "das";
}

void AppendBool(ByteBuffer& out, std::string_view name, bool value) {
  out.Append(",\"");
  out.Append(name);
  out.Append(value ? "\":true" : "\":false");
}

void AppendString(ByteBuffer& out, std::string_view name, std::string_view text,
                  AppendJsonText append_text) {
  out.Append(",\"");
  out.Append(name);
  out.Append("\":\"");
  append_text(out, text);
  out.Append("\"");
}

// A string, or null when `present` is false.
void AppendOptional(ByteBuffer& out, std::string_view name, bool present, std::string_view text,
                    AppendJsonText append_text) {
  if (present) return AppendString(out, name, text, append_text);
  out.Append(",\"");
  out.Append(name);
  out.Append("\":null");
}

template <class Items, class Each>
void AppendList(ByteBuffer& out, std::string_view name, const Items& items, Each&& each) {
  out.Append(",\"");
  out.Append(name);
  out.Append("\":[");
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.Append(",");
    first = false;
    out.Append("\"");
    each(item);
    out.Append("\"");
  }
  out.Append("]");
}

}  // namespace

void AppendEntryFields(ByteBuffer& out, std::string_view line, AppendJsonText append_text) {
  AppendEntryFields(out, SplitEntry(line), append_text);
}

void AppendEntryFields(ByteBuffer& out, const EntryParts& parts, AppendJsonText append_text) {
  const GermanParts german = ParseGerman(parts.german);
  // Kept for the next line, with the lists' room: JSON output writes
  // millions of lines.
  thread_local HungarianParts hungarian;
  thread_local std::vector<std::string_view> valencies;
  ParseHungarian(parts.hungarian, hungarian);
  AppendString(out, "headword", german.headword, append_text);
  const std::string_view genders(german.genders, german.gender_count);
  AppendList(out, "gender", genders, [&](char gender) { out.Append(Article(gender)); });
  AppendBool(out, "plural_only", german.plural_only);
  AppendBool(out, "reflexive", german.reflexive);
  // Alternatives ("+A/+D") and valencies side by side ("+D +A", two
  // objects) are items of their own.
  valencies.clear();
  for (std::string_view rest = german.valency; !rest.empty();) {
    std::size_t next = rest.find('+', 1);
    while (next != std::string_view::npos && rest[next - 1] != '/' && rest[next - 1] != ' ')
      next = rest.find('+', next + 1);
    valencies.push_back(
        TrimBlanks(rest.substr(0, next == std::string_view::npos ? next : next - 1)));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
  }
  AppendList(out, "valency", valencies, [&](std::string_view v) { append_text(out, v); });
  AppendBool(out, "expression", german.expression);
  AppendOptional(out, "abbreviation", hungarian.abbreviation, german.long_form, append_text);
  AppendOptional(out, "see", !hungarian.see.empty(), hungarian.see, append_text);
  AppendList(out, "senses", hungarian.senses, [&](std::string_view s) { append_text(out, s); });
  AppendList(out, "labels", hungarian.labels, [&](std::string_view l) { append_text(out, l); });
}

}  // namespace szotar
