// The quick test of the nearest words: no line with a stretch nearly all
// from the set may be passed over, whatever the widths, line ends and lengths.
#include "dictionary/stretch_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace szotar {
namespace {

// Whether a stretch of `shortest` to `longest` bytes with at most `most`
// outside the set (and at most j when it has `shortest` + j bytes) starts
// at `at`, with a byte that may stand before it (or
// the run's start) and one that may stand after it (or the run's end).
bool StretchAt(std::string_view run, std::size_t at, const ByteSet& inside, const ByteSet& before,
               const ByteSet& after, std::size_t shortest, std::size_t longest, int most) {
  const auto is = [&run](const ByteSet& set, std::size_t i) {
    return set[static_cast<unsigned char>(run[i])];
  };
  if (at > 0 && !is(before, at - 1)) return false;
  int outside = 0;
  for (std::size_t length = 1; length <= longest && at + length <= run.size(); ++length) {
    outside += is(inside, at + length - 1) ? 0 : 1;
    if (length >= shortest && outside <= std::min<int>(most, static_cast<int>(length - shortest)) &&
        (at + length == run.size() || is(after, at + length)))
      return true;
  }
  return false;
}

ByteSet SetOf(std::string_view bytes) {
  ByteSet set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// The sets of bytes: some from 0x80, none or all of them (each worked out
// its own way).
struct Sets {
  std::string inside, after;
  bool all_high;  // every byte from 0x80 inside too
};

void PrintTo(const Sets& sets, std::ostream* out) {
  *out << (sets.all_high ? "all from 0x80" : "some");
}

class StretchFilterSets : public testing::TestWithParam<Sets> {};

std::string SetsName(const testing::TestParamInfo<Sets>& sets) {
  return std::vector<std::string>{"SomeHighBytes", "NoHighBytes", "AllHighBytes",
                                  "SomeAfterOnly"}[sets.index];
}

INSTANTIATE_TEST_SUITE_P(StretchFilter, StretchFilterSets,
                         testing::Values(Sets{"abc\x81\xE1", " \xFF\r", false},
                                         Sets{"abc", " \r", false}, Sets{"abc", " \r", true},
                                         Sets{"abc", " \xFF\r", false}),
                         SetsName);

TEST_P(StretchFilterSets, NamesEveryLineThatHoldsAStretch) {
  ByteSet inside = SetOf(GetParam().inside);
  if (GetParam().all_high)
    for (std::size_t b = 0x80; b < 256; ++b) inside[b] = true;
  const std::string letters = "abcdxy \x81\x82\xE1\xFF&";
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int round = 0; round < 600; ++round) {
    // Lines of 0 to 300 bytes, most ending in CR LF, some in a bare CR, the
    // last one sometimes without its end: runs across many 64-byte words
    // and, now and then, chunks.
    std::string run;
    std::vector<std::string> lines;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // each line's start, line end
    const std::uint32_t count = 1 + next(round % 50 == 0 ? 200 : 12);
    for (std::uint32_t l = 0; l < count; ++l) {
      std::string line(next(next(8) == 0 ? 300 : 120), 'a');
      for (char& c : line) c = letters[next(static_cast<std::uint32_t>(letters.size()))];
      lines.push_back(line);
      spans.emplace_back(run.size(), run.size() + line.size());
      run += line;
      if (l + 1 < count || next(2) == 0) run += next(4) == 0 ? "\r" : "\r\n";
    }
    // Every byte, or only some, may stand around a stretch.
    const bool bounded = next(2) == 0;
    const ByteSet before = bounded ? SetOf(" &\r\n") : SetOf(letters + "\r\n");
    const ByteSet after = bounded ? SetOf(GetParam().after) : SetOf(letters + "\r");
    const std::size_t shortest = 1 + next(StretchFilter::kLongest);
    const std::size_t longest = std::min<std::size_t>(shortest + next(5), StretchFilter::kLongest);
    const int most = static_cast<int>(next(StretchFilter::kMostOutside + 1));
    // Named: each line with such a stretch starting in it, at its carriage
    // return or at the line feed before it (a stretch may run on into the
    // next lines), and each line of more than 255 bytes with the line feed
    // before it. So every line holding one is named.
    // Each with its place among the lines.
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      auto [start, end] = spans[l];
      if (start > 0 && run[start - 1] == '\n') --start;
      bool any = end - start > 255;
      for (std::size_t at = start; at <= end && at < run.size(); ++at)
        any = any || StretchAt(run, at, inside, before, after, shortest, longest, most);
      if (any) expected.emplace_back(lines[l], static_cast<std::uint32_t>(l));
    }
    std::vector<std::pair<std::string, std::uint32_t>> named;
    StretchFilter(inside, before, after)
        .EachLine(run, shortest, longest, most, [&](std::string_view line, std::uint32_t index) {
          named.emplace_back(line, index);
        });
    EXPECT_EQ(named, expected) << "round " << round << " from " << shortest << " to " << longest
                               << " most " << most;
  }
}

TEST(StretchFilter, PassesOverLinesWithoutAStretch) {
  // Sternwarte's letters in a word of 8 to 12 bytes with at most one other
  // letter: not in the middle of a longer word, nor across two.
  const std::string run =
      "Hund (r)      kutya\r\nSternwarte (e)   csillagvizsgalo\r\nKatze (e)     macska\r\n"
      "Ersternwartes (e)   x\r\nSterne   Warte\r\n";
  std::vector<std::string> named;
  StretchFilter(SetOf("Sternwa"), SetOf(" \r\n"), SetOf(" \r"))
      .EachLine(run, 9, 11, 1,
                [&](std::string_view line, std::uint32_t) { named.emplace_back(line); });
  EXPECT_EQ(named, (std::vector<std::string>{"Sternwarte (e)   csillagvizsgalo"}));
}

}  // namespace
}  // namespace szotar
