// Each of the converter's vector paths that this processor has (the
// others come down to the narrower ones) writes a line, and a stretch of
// whole lines, as the glyph table says: every code, at every place of the
// 16-, 32- and 64-byte chunks, the line ends of a stretch written as one
// line feed each, nothing of the bytes after the text read into it.
#include "cli/utf8_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "charset/utf8.h"
#include "support/cwi_text.h"

namespace szotar {
namespace {

using Vectors = Utf8Writer::Vectors;

using test_support::GlyphsOf;

std::string Name(Vectors vectors) {
  switch (vectors) {
    case Vectors::kNone:
      return "table";
    case Vectors::kSsse3:
      return "SSSE3";
    case Vectors::kAvx2:
      return "AVX2";
    case Vectors::kAvx512:
      return "AVX-512";
  }
  return "?";
}

std::vector<Vectors> Paths() {
  std::vector<Vectors> paths;
  for (const Vectors v : {Vectors::kNone, Vectors::kSsse3, Vectors::kAvx2, Vectors::kAvx512})
    if (v <= Utf8Writer::Widest()) paths.push_back(v);
  return paths;
}

// Mostly the letters of a dictionary's lines, and now and then any code.
std::string RandomText(std::mt19937& random, std::size_t length, bool with_line_feeds) {
  const std::string letters = "aeZ \"\\\x81\x82\x94\xa0\xa1\x8b\xe1";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    char c = letters[random() % letters.size()];
    if (random() % 16 == 0) c = static_cast<char>(random() % 256);
    if (c == '\r' || c == 0x1a || (c == '\n' && !with_line_feeds)) c = 'x';
    text += c;
  }
  return text;
}

// The text at the end of its buffer, followed by `after` as far as it may
// be read past.
std::string_view Placed(std::vector<char>& buffer, const std::string& text, char after) {
  buffer.assign(text.begin(), text.end());
  buffer.resize(text.size() + 64, after);
  return {buffer.data(), text.size()};
}

TEST(Utf8Writer, EveryPathWritesALineAsTheTableSays) {
  std::mt19937 random(21);
  std::vector<char> buffer;
  for (const Vectors path : Paths()) {
    SCOPED_TRACE(Name(path));
    for (const bool json : {false, true}) {
      const Utf8Writer writer(json, path);
      for (int round = 0; round < 3000; ++round) {
        const std::string line = RandomText(random, random() % 150, true);
        ByteBuffer out;
        writer.Append(out, Placed(buffer, line, '\xc4'), '\n');
        ASSERT_EQ(std::string(out.view()), GlyphsOf(line, json) + "\n") << "round " << round;
      }
    }
  }
}

TEST(Utf8Writer, EveryPathWritesAStretchOfLinesAsEachLineAlone) {
  std::mt19937 random(22);
  std::vector<char> buffer;
  for (const Vectors path : Paths()) {
    SCOPED_TRACE(Name(path));
    const Utf8Writer writer(false, path);
    for (int round = 0; round < 4000; ++round) {
      std::string run, expected;
      const int lines = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < lines; ++i) {
        // Short lines too, so that several line ends share a chunk.
        std::string line = RandomText(random, random() % (round % 3 == 0 ? 8 : 90), true);
        // A line feed starts a line only after CR LF (after a lone CR it
        // belongs to the line end before).
        if (!line.empty() && line.front() == '\n' && i > 0 && !run.ends_with("\r\n"))
          line.front() = 'y';
        run += line;
        expected += GlyphsOf(line, false) + "\n";
        if (i + 1 < lines) run += random() % 3 == 0 ? "\r" : "\r\n";
      }
      for (const char after : {'\r', '\n', '\xc4'}) {
        ByteBuffer out;
        writer.AppendLines(out, Placed(buffer, run, after));
        ASSERT_EQ(std::string(out.view()), expected) << "round " << round;
      }
    }
  }
}

// A line end at each place of a chunk, the line feed after it in the same
// chunk or the next one, next to glyphs of two and three bytes.
TEST(Utf8Writer, EveryPathTakesALineEndAtEachPlaceOfAChunk) {
  std::vector<char> buffer;
  for (const Vectors path : Paths()) {
    SCOPED_TRACE(Name(path));
    const Utf8Writer writer(false, path);
    for (std::size_t at = 0; at < 130; ++at) {
      for (const char* end : {"\r", "\r\n", "\r\n\n"}) {
        for (const char next : {'e', '\xa0', '\xe1', '\xc4'}) {
          const std::string first(at, '\x82');
          const std::string second = std::string(1, next) + std::string(70, 'q');
          const std::string run = first + end + second;
          // The line feed after CR LF is a glyph of the second line.
          const std::string second_line =
              std::string_view(end) == "\r\n\n" ? "\n" + second : second;
          ByteBuffer out;
          writer.AppendLines(out, Placed(buffer, run, '\n'));
          ASSERT_EQ(std::string(out.view()),
                    GlyphsOf(first, false) + "\n" + GlyphsOf(second_line, false) + "\n")
              << "line end after " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace szotar
