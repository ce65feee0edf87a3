// The lines of a run (text_file.h) that hold a stretch of a few bytes
// nearly all from one set: the quick test that passes over, at the speed of
// a plain scan, the lines that cannot hold a word near a query. A word within
// k edits of a query of n bytes has at least n - k bytes, and any n - k of
// them hold at most k bytes the query lacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace szotar {

class StretchFilter {
 public:
  // The widest stretch looked for, and the most bytes outside it may hold.
  static constexpr std::size_t kWidest = 64;
  static constexpr int kMostOutside = 2;

  // `inside[b]`: whether byte b belongs to the set.
  explicit StretchFilter(const std::array<bool, 256>& inside);

  // The lines of `run` holding a stretch of `width` bytes (1 to kWidest)
  // with at most `most_outside` (0 to kMostOutside) bytes outside the set,
  // each with its line end cut off, in order: `each(line)`. A line may be
  // named that holds none, never one passed over that holds one.
  template <class Each>
  void EachLine(std::string_view run, std::size_t width, int most_outside, Each&& each) const;

 private:
  // One bit a byte of `run` (the lowest for its first): set where a stretch
  // of `width` starting there has at most `most_outside` bytes outside.
  const std::vector<std::uint64_t>& Starts(std::string_view run, std::size_t width,
                                           int most_outside) const;
  std::array<bool, 256> outside_{};
  // The set as two tables of the low nibble, for the AVX2 loop: for bytes
  // below 0x80 and from 0x80, the bit (high nibble & 7) set for the bytes
  // outside.
  alignas(16) std::array<std::uint8_t, 16> low_half_{}, high_half_{};
};

// Where in `run` the line holding byte `at` starts, and where it ends.
std::string_view LineAround(std::string_view run, std::size_t at);

template <class Each>
void StretchFilter::EachLine(std::string_view run, std::size_t width, int most_outside,
                             Each&& each) const {
  const std::vector<std::uint64_t>& starts = Starts(run, width, most_outside);
  std::size_t from = 0;  // the first byte after the lines handed over
  for (std::size_t word = 0; word < starts.size(); ++word) {
    const std::size_t first = word * 64;
    if (from >= first + 64) continue;
    std::uint64_t bits = starts[word];
    if (from > first) bits &= ~std::uint64_t{0} << (from - first);
    while (bits != 0) {
      const std::string_view line =
          LineAround(run, first + static_cast<std::size_t>(__builtin_ctzll(bits)));
      if (line.data() == run.data() + run.size()) return;  // the run's last line end
      each(line);
      from = static_cast<std::size_t>(line.data() - run.data()) + line.size() + 1;
      if (from >= first + 64) break;
      bits &= ~std::uint64_t{0} << (from - first);
    }
  }
}

}  // namespace szotar
