// A dense look-up prints the lines that follow one another in a file and
// all match as one stretch: what it prints is still each hit's line, its
// first 255 characters as UTF-8 and a line feed, in file order, whatever
// the line ends (CR LF, a lone CR, a line feed inside a line or starting
// the next one), wherever a stretch begins or ends (at a line that is no
// hit, a long line, the end of a batch of hits or of a piece, a glyph of
// two or three bytes) and wherever --max cuts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "charset/utf8.h"
#include "cli/lookup_command.h"
#include "files/text_file.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

// One file's bytes and, read by the line rules, the hits of "e" printed.
struct Sample {
  std::string bytes;
  std::vector<std::string> printed;
};

bool Hits(std::string_view line) {
  return line.find('e') != std::string_view::npos || line.find('E') != std::string_view::npos;
}

std::string Printed(std::string_view line) {
  std::string utf8;
  for (const char c : line) AppendUtf8(utf8, kCwiGlyphs[static_cast<unsigned char>(c)]);
  return utf8 + "\n";
}

Sample Generate(unsigned seed, int lines) {
  std::mt19937 random(seed);
  // Plain letters without e, accented ones (two bytes), ß, a box line and
  // a control code (three bytes).
  const std::string others = "abcdfghxyz ()&~\x81\x82\x94\xa0\xa1\x8b\xe1\xc4\x01";
  Sample sample;
  for (int i = 0; i < lines; ++i) {
    // Long stretches of hits, short ones, single lines between misses.
    const bool hit = (i / 300) % 2 == 0 ? random() % 50 != 0 : random() % 3 == 0;
    std::size_t length = random() % 70;
    if (random() % 40 == 0) length = 250 + random() % 60;  // around the 255 read of a line
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += others[random() % others.size()];
    // A line feed inside a line is a glyph (at its start, after a lone CR,
    // it would end the line before).
    if (random() % 25 == 0 && line.size() > 1) line[1 + random() % (line.size() - 1)] = '\n';
    if (hit) {
      // Where the match stands, past the 255 read too (then no hit).
      const std::size_t at = random() % 4 == 0 ? length : random() % (length + 1);
      line = line.substr(0, at) + (random() % 2 == 0 ? "e" : "E") + line.substr(at);
    }
    const std::string_view read = std::string_view(line).substr(0, kMaxLineLength);
    if (Hits(read)) sample.printed.push_back(Printed(read));
    sample.bytes += line;
    const int end = static_cast<int>(random() % 10);
    sample.bytes += end == 0 ? "\r" : "\r\n";
    // A line feed after CR LF starts the next line.
    if (end == 1) {
      std::string next(2 + random() % 5, 'x');
      next.front() = '\n';
      next.back() = 'e';
      sample.printed.push_back(Printed(next));
      sample.bytes += next + "\r\n";
    }
  }
  // The last line without a line end.
  sample.bytes +=
      "\xa0"
      "Ende"
      "\x94";
  sample.printed.push_back(
      Printed("\xa0"
              "Ende"
              "\x94"));
  return sample;
}

struct Outcome {
  int status;
  std::string out;
};

Outcome Lookup(const std::filesystem::path& dir, int threads, std::optional<std::int64_t> max) {
  LookupOptions options;
  options.threads = threads;
  options.max = max;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunLookupCommand(dir, "e", false, out, err, false, options);
  Outcome outcome{status, test_support::ReadBack(out)};
  std::fclose(out);
  std::fclose(err);
  return outcome;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i];
  return text;
}

TEST(LookupRuns, PrintsEachHitAsItsLineWhereverAStretchOfHitsEnds) {
  test_support::DictionaryDir dictionary;
  // Files of several pieces, and a small one; a Ctrl-Z ends one, a file
  // without lines lies between.
  const Sample big = Generate(3, 30000), small = Generate(4, 40);
  Sample cut = Generate(5, 2000);
  dictionary.WriteRaw("a01.txt", big.bytes);
  dictionary.WriteRaw("c01.txt", small.bytes);
  dictionary.WriteRaw("e01.txt", cut.bytes + "\x1a" + "ende\r\n");
  std::vector<std::string> printed = big.printed;
  printed.insert(printed.end(), small.printed.begin(), small.printed.end());
  printed.insert(printed.end(), cut.printed.begin(), cut.printed.end());
  const std::string all = Joined(printed, printed.size());
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const Outcome outcome = Lookup(dictionary.dir(), threads, std::nullopt);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_EQ(outcome.out, all);
    // --max inside a stretch, at a batch's end and past it, in the second file.
    for (const std::int64_t max : {1, 2, 255, 256, 257, 4000, 17777}) {
      SCOPED_TRACE("max " + std::to_string(max));
      const Outcome cut_short = Lookup(dictionary.dir(), threads, max);
      EXPECT_EQ(cut_short.status, 0);
      ASSERT_EQ(cut_short.out, Joined(printed, static_cast<std::size_t>(max)));
    }
  }
}

}  // namespace
}  // namespace szotar
