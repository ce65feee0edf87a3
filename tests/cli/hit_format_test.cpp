// The conversion of a hit's CWI-2 bytes to UTF-8, whose plain runs are
// copied 16 bytes at a time: every code, at every place in and across those
// 16 bytes, comes out as its glyph, in the text format and in JSON, and
// nothing of the bytes after the line gets in.
#include "cli/hit_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "charset/utf8.h"
#include "support/cwi_text.h"

namespace szotar {
namespace {

using test_support::GlyphsOf;

// The JSON object's "text" member, as written.
std::string TextMember(std::string_view object) {
  const std::string_view key = "\"text\":\"";
  const auto start = object.find(key) + key.size();
  const auto end = object.find("\",\"match\"", start);
  return std::string(object.substr(start, end - start));
}

// The line converted in the text format and in JSON, at the very end of its
// buffer: followed by the 16 bytes (`after`) that may be read past a line,
// so that a read or a write beyond them shows under the sanitizers.
void ExpectGlyphs(const std::string& line, char after) {
  static const HitFormat text(OutputFormat::kText, false);
  static const HitFormat json(OutputFormat::kJson, false);
  std::vector<char> buffer(line.begin(), line.end());
  buffer.resize(line.size() + 16, after);
  const std::string_view view(buffer.data(), line.size());
  ByteBuffer out;
  text.Append(out, 0, view, {});
  ASSERT_EQ(std::string(out.view()), GlyphsOf(line, false) + "\n");
  ByteBuffer object;
  json.Append(object, 0, view, {});
  ASSERT_EQ(TextMember(object.view()), GlyphsOf(line, true));
}

TEST(HitFormat, EveryCodeComesOutAsItsGlyphWhereverItStands) {
  std::mt19937 random(5);
  // Mostly plain bytes, so that runs of every length fall between the
  // others; a line never holds a carriage return or a Ctrl-Z.
  const auto code = [&random]() -> char {
    if (random() % 3 != 0) return static_cast<char>('a' + random() % 26);
    for (;;) {
      const auto c = static_cast<unsigned char>(random() % 256);
      if (c != '\r' && c != 0x1a) return static_cast<char>(c);
    }
  };
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const std::size_t length = random() % 70;
    for (std::size_t i = 0; i < length; ++i) line += code();
    // The bytes after the line are codes to convert too.
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(ExpectGlyphs(line, '\xa0'));
  }
  // Each code on its own, at each of the 16 places.
  for (int c = 1; c < 256; ++c) {
    if (c == '\r' || c == 0x1a) continue;
    for (std::size_t at = 0; at < 16; ++at) {
      SCOPED_TRACE("code " + std::to_string(c) + " at " + std::to_string(at));
      ASSERT_NO_FATAL_FAILURE(ExpectGlyphs(
          std::string(at, 'x') + static_cast<char>(c) + std::string(20 - at, 'y'), '\x01'));
    }
  }
}

// Lines of plain ASCII and accented letters, the mix a dictionary's lines
// are made of, whose 16-byte chunks are converted whole: a two-byte glyph
// at every place, either side of the middle of a chunk and at its end, a
// three-byte one among them.
TEST(HitFormat, AccentedLettersComeOutWhereverTheyStandInAChunk) {
  const std::string letters =
      "aZ ~\"\\"
      "\x81\x82\x84\x93\x94\xa0\xa1\xa2\xa3\xe1\x8d\x8f\x98\xa7";
  std::mt19937 random(7);
  const auto check = [](const std::string& line) {
    SCOPED_TRACE("line " + line);
    ASSERT_NO_FATAL_FAILURE(ExpectGlyphs(line, '\x9e'));  // as far as a line may be read past
  };
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const std::size_t length = random() % 70;
    for (std::size_t i = 0; i < length; ++i) line += letters[random() % letters.size()];
    if (round % 4 == 0 && length != 0) line[random() % length] = '\xc4';  // a box line: three bytes
    ASSERT_NO_FATAL_FAILURE(check(line));
  }
  for (std::size_t at = 0; at < 40; ++at) {
    ASSERT_NO_FATAL_FAILURE(check(std::string(at, 'e') + "\xa0" + std::string(39 - at, 'e')));
    ASSERT_NO_FATAL_FAILURE(check(std::string(at, '\x82') + "\x01" + std::string(39 - at, '\x94')));
  }
}

// Lines that follow one another in a piece, written as one stretch: the
// same bytes as each line written on its own, whatever the line ends (CR
// LF, a lone CR, a line feed inside a line or starting the next) and the
// codes at the 32-byte chunks' edges, the bytes after the stretch never
// read into it.
TEST(HitFormat, AStretchOfLinesComesOutAsEachLineWould) {
  static const HitFormat text(OutputFormat::kText, false);
  ASSERT_TRUE(text.WritesPlainLines());
  const std::string letters = "eE z\"\xa0\x81\x94\xe1\xc4\x01\x7f\n";
  std::mt19937 random(9);
  for (int round = 0; round < 3000; ++round) {
    std::string run, expected;
    const int lines = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < lines; ++i) {
      std::string line;
      for (std::size_t k = random() % 40; k > 0; --k) line += letters[random() % letters.size()];
      // A line feed may start a line only after CR LF (after a lone CR it
      // would end the line before).
      const bool lone_cr = random() % 3 == 0;
      if (i > 0 && !line.empty() && line.front() == '\n' && !run.ends_with("\r\n"))
        line.front() = 'z';
      run += line;
      expected += GlyphsOf(line, false) + "\n";
      if (i + 1 < lines) run += lone_cr ? "\r" : "\r\n";
    }
    for (const char after : {'\r', '\n', '\xa0'}) {
      std::vector<char> buffer(run.begin(), run.end());
      buffer.resize(run.size() + 31, after);
      ByteBuffer out;
      text.AppendLines(out, std::string_view(buffer.data(), run.size()));
      ASSERT_EQ(std::string(out.view()), expected) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace szotar
