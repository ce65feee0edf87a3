#include "charset/charset.h"

namespace szotar {

std::optional<std::string> Utf8ToCwi(std::string_view utf8, std::size_t* bad_offset) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const Utf8Sequence sequence = TakeUtf8(utf8.substr(pos));
    pos += sequence.length;
    const int code = sequence.valid ? CwiFromUnicode(sequence.value) : -1;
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
