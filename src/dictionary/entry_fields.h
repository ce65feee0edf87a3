// The parsed parts of an entry as JSON members: headword, gender, plural,
// reflexive, valency, expression, abbreviation, verb-form target, meanings
// and labels, each text written by the caller's escaping.
#pragma once

#include <string_view>

#include "dictionary/byte_buffer.h"
#include "dictionary/entry_parts.h"

namespace szotar {

// Appends ,"headword":...,"labels":[...] (after other members of an open
// object). `append_text(out, text)` writes a JSON string's inside; it is
// handed views into `line` only.
using AppendJsonText = void (*)(ByteBuffer& out, std::string_view text);
void AppendEntryFields(ByteBuffer& out, std::string_view line, AppendJsonText append_text);
// The same for a line already split (SplitEntry).
void AppendEntryFields(ByteBuffer& out, const EntryParts& parts, AppendJsonText append_text);

}  // namespace szotar
