// The conversion of CWI-2 text to UTF-8 for printed hits, written for
// speed since a dense look-up prints almost every line it reads: a table
// gives each code's bytes, and where the processor allows it 16 (SSSE3) or
// 32 (AVX2) bytes of plain ASCII and two-byte letters (the accented ones,
// ß) are converted at once, without a branch per letter; a stretch of
// whole lines that all hit goes in one pass, 64 codes at a time with
// AVX-512.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dictionary/byte_buffer.h"

namespace szotar {

class Utf8Writer {
 public:
  // The vector paths, each used where the processor has it.
  enum class Vectors { kNone, kSsse3, kAvx2, kAvx512 };
  static Vectors Widest();

  // `json`: the quote and the backslash escaped with a backslash. `most`:
  // the widest path used (tests run the narrower ones too).
  explicit Utf8Writer(bool json, Vectors most = Vectors::kAvx512);

  // Appends the UTF-8 form of `cwi` to `out`, then `last` unless it is 0.
  // Reads up to 15 bytes past the text's end (a piece's line is followed by
  // readable bytes), which never get into the output.
  void Append(ByteBuffer& out, std::string_view cwi, char last = 0) const;
  // Appends consecutive whole lines of a piece, from the start of the first
  // to the end of the last one's text, as Append would each line with a
  // line feed after it: each line end (a carriage return, and one line
  // feed right after it) and the end become one line feed, in one pass
  // over them all. Not for JSON. Reads up to 31 bytes past the end.
  void AppendLines(ByteBuffer& out, std::string_view lines) const;

  // Each code's bytes, padded to four so that one fixed-size copy writes
  // them.
  struct Encoded {
    char bytes[4];
    std::uint8_t size;
  };

  // For the codes 128-175, by code - 128: the two bytes of those written as
  // two, a 0 first byte for the others; 16-byte aligned for vector loads.
  // The lookup's form of each, every 16 bytes XORed with the 16 before
  // them, is made once here rather than at each line.
  struct alignas(16) Pairs {
    std::uint8_t first[48];
    std::uint8_t second[48];
    std::uint8_t chained_first[48];
    std::uint8_t chained_second[48];
  };

 private:
  bool json_;
  Vectors vectors_;
  std::array<Encoded, 256> table_;
  Pairs pairs_;
};

}  // namespace szotar
