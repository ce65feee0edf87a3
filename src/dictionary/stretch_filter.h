// The lines of a run (text_file.h) that may hold a word near a query: a
// stretch of a few bytes nearly all from the query's letters, with a byte
// that may stand before a word in front of it and one that may stand after
// a word behind it. The quick test that passes over, at the speed of a plain
// scan, the lines that cannot hold such a word: a word within k edits of a
// query of n bytes has n - k to n + k bytes, at most k of them bytes the
// query lacks; one of n - d bytes (d < k) at most k - d, as its d missing
// bytes take d deletions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace szotar {

// Sets of bytes, one flag a byte.
using ByteSet = std::array<bool, 256>;

class StretchFilter {
 public:
  // The longest stretch looked for, and the most bytes outside it may hold.
  static constexpr std::size_t kLongest = 96;
  static constexpr int kMostOutside = 2;

  // `inside`: the bytes that count as the query's; `before`, `after`: the
  // bytes that may stand before and after a stretch (the run's start and
  // end may too).
  StretchFilter(const ByteSet& inside, const ByteSet& before, const ByteSet& after);

  // The lines of `run` holding a stretch of `shortest` to `longest` bytes
  // (1 <= shortest <= longest <= kLongest) with at most `most_outside` (0
  // to kMostOutside) bytes outside the set, one of `shortest` + j bytes
  // (j < most_outside) with at most j; and every line of more than
  // 255 bytes (whose last word may be cut short): `each(line, index)`, in
  // order, each line without its line end, with its place among the run's
  // lines (from 0). A line may be named that holds none,
  // never one passed over that holds one.
  template <class Each>
  void EachLine(std::string_view run, std::size_t shortest, std::size_t longest, int most_outside,
                Each&& each) const;

  // The bytes of a run's starts are worked out this many at a time.
  static constexpr std::size_t kChunkWords = 128;

 private:
  // Of the chunk [first, first + 64 * kChunkWords) of the run, bit i for
  // its byte `first` + i: a stretch starts there, or a long line ends
  // there; a carriage return is there. *last_cr carries the last carriage
  // return from chunk to chunk.
  struct Chunk {
    std::array<std::uint64_t, kChunkWords> starts{}, returns{};
    // The carriage returns before each word, and in all.
    std::array<std::uint32_t, kChunkWords + 1> returns_before{};
  };
  Chunk Starts(std::string_view run, std::size_t first, std::size_t shortest, std::size_t longest,
               int most_outside, std::int64_t* last_cr) const;

  // Each set as two tables of the low nibble, for bytes below 0x80 and from
  // 0x80, one after the other: the bit (high nibble & 7) set for the bytes
  // in the set.
  // A set that holds no byte from 0x80 or every one (`halves`) needs only
  // the first: `low`, of the bytes below 0x80 in it or, with `flip` all
  // ones, of those not in it (then followed by nothing, as the vector loop
  // reads 32 bytes).
  struct Tables {
    std::array<std::uint8_t, 32> both{}, low{};
    bool halves = false;
    std::uint32_t flip = 0;
  };
  static Tables MakeTables(const ByteSet& set);
  ByteSet outside_, before_, after_;
  Tables outside_tables_, before_tables_, after_tables_;
  bool avx2_ = false;  // the processor has AVX2 (and POPCNT)
};

// Where in `run` the line holding byte `at` starts, and where it ends; a
// line feed after a carriage return belongs to the next line.
std::string_view LineAround(std::string_view run, std::size_t at);

template <class Each>
void StretchFilter::EachLine(std::string_view run, std::size_t shortest, std::size_t longest,
                             int most_outside, Each&& each) const {
  std::size_t from = 0;  // the first byte after the lines handed over
  std::int64_t last_cr = -1;
  std::uint32_t returns_before = 0;  // the carriage returns before the chunk
  for (std::size_t chunk = 0; chunk < run.size(); chunk += 64 * kChunkWords) {
    const Chunk bits = Starts(run, chunk, shortest, longest, most_outside, &last_cr);
    for (std::size_t word = 0; word < kChunkWords; ++word) {
      const std::uint32_t returns = returns_before + bits.returns_before[word];
      const std::size_t first = chunk + word * 64;
      if (from >= first + 64) continue;
      std::uint64_t starts = bits.starts[word];
      if (from > first) starts &= ~std::uint64_t{0} << (from - first);
      while (starts != 0) {
        const auto at = static_cast<std::size_t>(__builtin_ctzll(starts));
        const std::string_view line = LineAround(run, first + at);
        if (line.data() == run.data() + run.size()) return;  // the run's last line end
        // Its place: the carriage returns before the byte that named it.
        const std::uint64_t below = at == 0 ? 0 : bits.returns[word] << (64 - at);
        each(line, returns + static_cast<std::uint32_t>(__builtin_popcountll(below)));
        from = static_cast<std::size_t>(line.data() - run.data()) + line.size() + 1;
        if (from >= first + 64) break;
        starts &= ~std::uint64_t{0} << (from - first);
      }
    }
    returns_before += bits.returns_before[kChunkWords];
  }
}

}  // namespace szotar
