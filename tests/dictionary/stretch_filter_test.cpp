// The quick test of the nearest words: no line with a stretch nearly all
// from the set may be passed over, whatever the widths, line ends and lengths.
#include "dictionary/stretch_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace szotar {
namespace {

// Whether a stretch of `width` with at most `most` bytes outside starts at
// `at` of the run: the bytes after the run's end count as inside.
bool StretchAt(std::string_view run, std::size_t at, const std::array<bool, 256>& inside,
               std::size_t width, int most) {
  int outside = 0;
  for (std::size_t i = at; i < at + width && i < run.size(); ++i)
    outside += inside[static_cast<unsigned char>(run[i])] ? 0 : 1;
  return outside <= most;
}

TEST(StretchFilter, NamesEveryLineThatHoldsAStretch) {
  std::array<bool, 256> inside{};
  for (const unsigned char c : std::string("abc\x81\xE1")) inside[c] = true;
  const std::string letters = "abcdxy \x81\x82\xE1\xFF";
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int round = 0; round < 400; ++round) {
    // Lines of 0 to 150 bytes, most ending in CR LF, some in a bare CR, the
    // last one sometimes without its end: runs across many 64-byte words.
    std::string run;
    std::vector<std::string> lines;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // each line's start, line end
    const std::uint32_t count = 1 + next(12);
    for (std::uint32_t l = 0; l < count; ++l) {
      std::string line(next(150), 'a');
      for (char& c : line) c = letters[next(static_cast<std::uint32_t>(letters.size()))];
      lines.push_back(line);
      spans.emplace_back(run.size(), run.size() + line.size());
      run += line;
      if (l + 1 < count || next(2) == 0) run += next(4) == 0 ? "\r" : "\r\n";
    }
    const std::size_t width = 1 + next(StretchFilter::kWidest);
    const int most = static_cast<int>(next(StretchFilter::kMostOutside + 1));
    // Named: each line with such a stretch starting in it, at its carriage
    // return or at the line feed before it; a stretch may run on into the
    // next lines. So every line holding one is named.
    std::vector<std::string> expected;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      auto [start, end] = spans[l];
      if (start > 0 && run[start - 1] == '\n') --start;
      bool any = false;
      for (std::size_t at = start; at <= end && at < run.size(); ++at)
        any = any || StretchAt(run, at, inside, width, most);
      if (any) expected.push_back(lines[l]);
    }
    std::vector<std::string> named;
    StretchFilter(inside).EachLine(run, width, most,
                                   [&](std::string_view line) { named.emplace_back(line); });
    EXPECT_EQ(named, expected) << "round " << round << " width " << width << " most " << most;
  }
}

TEST(StretchFilter, PassesOverLinesWithoutAStretch) {
  std::array<bool, 256> inside{};
  for (const unsigned char c : std::string("Sternwa")) inside[c] = true;
  std::vector<std::string> named;
  const std::string run =
      "Hund (r)      kutya\r\nSternwarte (e)   csillagvizsgalo\r\nKatze (e)     macska\r\n";
  StretchFilter(inside).EachLine(run, 8, 1,
                                 [&](std::string_view line) { named.emplace_back(line); });
  EXPECT_EQ(named, (std::vector<std::string>{"Sternwarte (e)   csillagvizsgalo"}));
}

}  // namespace
}  // namespace szotar
