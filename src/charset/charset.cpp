#include "charset/charset.h"

namespace szotar {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::string> Utf8ToCwi(std::string_view utf8, std::size_t* bad_offset) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const int code = CwiFromUnicode(DecodeUtf8(utf8, pos));
    if (code < 0) {
      if (bad_offset != nullptr) *bad_offset = start;
      return std::nullopt;
    }
    out += static_cast<char>(code);
  }
  return out;
}

std::string CwiToUtf8(std::string_view cwi) {
  std::string out;
  out.reserve(cwi.size() + cwi.size() / 4);
  for (const char byte : cwi) AppendUtf8(out, kCwiGlyphs[static_cast<unsigned char>(byte)]);
  return out;
}

}  // namespace szotar
