// Test texts are typed as readable UTF-8; the program works in CWI-2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "charset/charset.h"
#include "charset/utf8.h"

namespace szotar::test_support {

// `utf8` in CWI-2; a character without a CWI-2 code is a fault of the test.
inline std::string Cwi(std::string_view utf8) {
  auto cwi = Utf8ToCwi(utf8);
  if (!cwi) throw std::invalid_argument("a test text without a CWI-2 code: " + std::string(utf8));
  return std::move(*cwi);
}

// What the output should read for `cwi`: each code's glyph, one at a time,
// with JSON's quote and backslash escaped when `json`.
inline std::string GlyphsOf(std::string_view cwi, bool json) {
  std::string out;
  for (const char c : cwi) {
    const auto code = static_cast<unsigned char>(c);
    if (json && (code == '"' || code == '\\')) out += '\\';
    AppendUtf8(out, kCwiGlyphs[code]);
  }
  return out;
}

}  // namespace szotar::test_support
