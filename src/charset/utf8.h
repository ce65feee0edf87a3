// UTF-8 as RFC 3629 defines it: no over-long forms, no surrogates, nothing
// above U+10FFFF. The one decoder for typed keys, command-line text, source
// files and the texts compiled into the screens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace szotar {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One decoded sequence at the start of a text.
struct Utf8Sequence {
  char32_t value;      // the character, or U+FFFD when the bytes are not UTF-8
  std::size_t length;  // bytes taken; 0 only when more bytes must come first
  bool valid;
};

// Decodes the sequence at the start of `text` (which must not be empty). A
// malformed sequence takes its lead byte and the continuation bytes that fit
// it (its maximal subpart), so decoding goes on at the next possible start.
// Unless `at_end`, a text that ends inside a sequence that may still turn out
// valid gives length 0.
constexpr Utf8Sequence TakeUtf8(std::string_view text, bool at_end = true) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  // The range of the byte after the lead: it rules out over-long forms,
  // surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= text.size()) {
      if (!at_end) return {kReplacementCharacter, 0, false};
      return {kReplacementCharacter, k, false};
    }
    const unsigned char next = byte(k);
    const bool fits = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
    if (!fits) return {kReplacementCharacter, k, false};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length, true};
}

// Decodes one sequence starting at text[pos] and moves pos past it: the
// character, or U+FFFD for bytes that are not UTF-8.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const Utf8Sequence sequence = TakeUtf8(text.substr(pos));
  pos += sequence.length;
  return sequence.value;
}

// The byte offset of the first sequence that is not UTF-8, or npos.
constexpr std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Sequence sequence = TakeUtf8(text.substr(pos));
    if (!sequence.valid) return pos;
    pos += sequence.length;
  }
  return std::string_view::npos;
}

// Appends the UTF-8 form of `c` (a Unicode scalar value).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace szotar
