#include "dictionary/stretch_filter.h"

#include <string.h>  // memrchr

#include <algorithm>
#include <bit>
#include <cstring>

#include "files/text_file.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SZOTAR_STRETCH_AVX2 1
#endif

namespace szotar {

namespace {

// A chunk's bits and those of the bytes after it that its stretches reach
// (a whole number of vectors), then words of nothing that shifts read past
// the end.
constexpr std::size_t kAhead = (StretchFilter::kLongest + 63) / 64 + 1;
constexpr std::size_t kRowWords = (StretchFilter::kChunkWords + kAhead + 3) / 4 * 4;
constexpr std::size_t kPastEnd = StretchFilter::kLongest / 64 + 1;
using Row = std::array<std::uint64_t, kRowWords + kPastEnd>;

// The rows are worked out a word at a time, or four words at a time where
// the processor has AVX2.
// The helpers that take and return vectors are only ever inlined, into a
// function built for AVX2, so no call passes one.
#if defined(__clang__)
#if __has_warning("-Wpsabi")
#pragma clang diagnostic ignored "-Wpsabi"
#endif
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
using Quad = std::uint64_t __attribute__((vector_size(32)));
template <class W>
constexpr std::size_t kWordsOf = sizeof(W) / sizeof(std::uint64_t);
static_assert(kRowWords % kWordsOf<Quad> == 0 && StretchFilter::kChunkWords % kWordsOf<Quad> == 0);

template <class W>
[[gnu::always_inline]] inline W Load(const Row& row, std::size_t k) {
  W w;
  std::memcpy(&w, row.data() + k, sizeof w);
  return w;
}
template <class W>
[[gnu::always_inline]] inline void Store(Row& row, std::size_t k, W w) {
  std::memcpy(row.data() + k, &w, sizeof w);
}

// Bits i of `row` from word k on, shifted down by `by` (up to kLongest), the
// later words' bits coming in from above.
template <class W = std::uint64_t>
[[gnu::always_inline]] inline W Shifted(const Row& row, std::size_t k, std::size_t by) {
  const std::size_t at = k + by / 64;
  const auto shift = static_cast<std::uint64_t>(by % 64);
  // Two steps, so that a shift of none brings in nothing.
  return (Load<W>(row, at) >> shift) | ((Load<W>(row, at + 1) << 1) << (63 - shift));
}

// For stretches of one length: bit i of at_least[k] is set where the
// stretch starting at byte i holds more than k bytes outside the set.
struct Counts {
  Row at_least[StretchFilter::kMostOutside + 1];
};

// `a` becomes the counts of its stretches followed by those of `b`, which
// start `by` bytes later: the counts add up, kept only as far as `levels`.
// `a` may be `b`: each step reads only words it has not yet written.
template <int levels, class W>
[[gnu::always_inline]] inline void JoinAt(Counts& a, const Counts& b, std::size_t by) {
  for (std::size_t k = 0; k < kRowWords; k += kWordsOf<W>) {
    const W a1 = Load<W>(a.at_least[0], k), b1 = Shifted<W>(b.at_least[0], k, by);
    if constexpr (levels == 1) {
      Store(a.at_least[0], k, a1 | b1);
    } else {
      const W a2 = Load<W>(a.at_least[1], k), b2 = Shifted<W>(b.at_least[1], k, by);
      if constexpr (levels > 2) {
        const W a3 = Load<W>(a.at_least[2], k), b3 = Shifted<W>(b.at_least[2], k, by);
        Store(a.at_least[2], k, a3 | b3 | (a2 & b1) | (a1 & b2));
      }
      Store(a.at_least[0], k, a1 | b1);
      Store(a.at_least[1], k, a2 | b2 | (a1 & b1));
    }
  }
}

// The same with stretches of one byte each: one byte more.
template <int levels, class W>
[[gnu::always_inline]] inline void LengthenAt(Counts& a, const Row& outside, std::size_t by) {
  for (std::size_t k = 0; k < kRowWords; k += kWordsOf<W>) {
    const W a1 = Load<W>(a.at_least[0], k), b1 = Shifted<W>(outside, k, by);
    Store(a.at_least[0], k, a1 | b1);
    if constexpr (levels > 1) {
      const W a2 = Load<W>(a.at_least[1], k);
      Store(a.at_least[1], k, a2 | (a1 & b1));
      if constexpr (levels > 2) Store(a.at_least[2], k, Load<W>(a.at_least[2], k) | (a2 & b1));
    }
  }
}

// The bits of a chunk's bytes: outside the set, may stand before, may stand
// after, carriage return.
struct ChunkBits {
  Row outside, before, after, cr;
  std::array<std::uint8_t, kRowWords> returns;  // the carriage returns of each word
};

using Starts = std::array<std::uint64_t, StretchFilter::kChunkWords>;

// Into `starts`, the stretches of `shortest` to `longest` bytes with at most
// levels - 1 bytes outside the set, each starting at a bit of `start`.
// The counts of the shortest stretches, from those of the powers of two
// its length is made of; then one byte longer at a time.
template <int levels, class W>
[[gnu::always_inline]] inline void MarkStretches(const ChunkBits& bits, const Row& start,
                                                 std::size_t shortest, std::size_t longest,
                                                 Starts& starts) {
  Counts power, stretch;
  power.at_least[0] = bits.outside;
  for (int k = 1; k < levels; ++k) power.at_least[k].fill(0);
  std::size_t length = 0;
  for (std::size_t bit = 1; bit <= shortest; bit *= 2) {
    if ((shortest & bit) != 0) {
      if (length == 0)
        for (int k = 0; k < levels; ++k) stretch.at_least[k] = power.at_least[k];
      else
        JoinAt<levels, W>(stretch, power, length);
      length += bit;
    }
    if (bit * 2 <= shortest) JoinAt<levels, W>(power, power, bit);
  }
  for (;;) {
    // A stretch of `shortest` + j bytes may hold only j outside the set.
    const Row& too_many =
        stretch.at_least[std::min(length - shortest, static_cast<std::size_t>(levels - 1))];
    for (std::size_t k = 0; k < StretchFilter::kChunkWords; k += kWordsOf<W>) {
      const W marked =
          Load<W>(start, k) & Shifted<W>(bits.after, k, length) & ~Load<W>(too_many, k);
      W old;
      std::memcpy(&old, starts.data() + k, sizeof old);
      old |= marked;
      std::memcpy(starts.data() + k, &old, sizeof old);
    }
    if (length == longest) break;
    LengthenAt<levels, W>(stretch, bits.outside, length);
    ++length;
  }
}

template <class W>
[[gnu::always_inline]] inline void MarkAnyStretches(const ChunkBits& bits, const Row& start,
                                                    std::size_t shortest, std::size_t longest,
                                                    int most_outside, Starts& starts) {
  if (most_outside == 0) MarkStretches<1, W>(bits, start, shortest, longest, starts);
  if (most_outside == 1) MarkStretches<2, W>(bits, start, shortest, longest, starts);
  if (most_outside == 2) MarkStretches<3, W>(bits, start, shortest, longest, starts);
}

void MarkStretchesPlain(const ChunkBits& bits, const Row& start, std::size_t shortest,
                        std::size_t longest, int most_outside, Starts& starts) {
  MarkAnyStretches<std::uint64_t>(bits, start, shortest, longest, most_outside, starts);
}

#ifdef SZOTAR_STRETCH_AVX2
// The same passes over the chunk four words at a time.
__attribute__((target("avx2"))) void MarkStretchesAvx2(const ChunkBits& bits, const Row& start,
                                                       std::size_t shortest, std::size_t longest,
                                                       int most_outside, Starts& starts) {
  MarkAnyStretches<Quad>(bits, start, shortest, longest, most_outside, starts);
}
#endif

#ifdef SZOTAR_STRETCH_AVX2
// The bytes of `v` in a set: each byte's low nibble picks its row of the
// set's table for its half of the code page, its high nibble the bit in
// that row (`bit`).
__attribute__((target("avx2,popcnt"), always_inline)) inline std::uint64_t InSet(
    __m256i low, __m256i high, __m256i lo, __m256i bit, __m256i v) {
  const __m256i row =
      _mm256_blendv_epi8(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, lo), v);
  const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

// The same for a set that holds no byte from 0x80 (`flip` 0) or every one
// (`flip` all ones, `low` the table of the bytes below 0x80 it lacks): a byte
// from 0x80 as a shuffle's index picks nothing, so one shuffle does.
__attribute__((target("avx2,popcnt"), always_inline)) inline std::uint64_t InHalfSet(
    __m256i low, std::uint32_t flip, __m256i bit, __m256i v) {
  const __m256i row = _mm256_shuffle_epi8(low, v);
  const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(none)) ^ ~flip;
}

template <bool halves>
__attribute__((target("avx2,popcnt"), always_inline)) inline std::uint64_t Member(
    __m256i low, __m256i high, std::uint32_t flip, __m256i lo, __m256i bit, __m256i v) {
  if constexpr (halves)
    return InHalfSet(low, flip, bit, v);
  else
    return InSet(low, high, lo, bit, v);
}

// 64 bytes at a time, 32 in each half. With `halves`, every set is one of
// the above: `flips` says which way each is.
template <bool halves>
__attribute__((target("avx2,popcnt"), always_inline)) inline std::size_t FillAvx2(
    const std::uint8_t* tables[3], const std::uint32_t flips[3], const char* bytes, std::size_t n,
    ChunkBits& bits) {
  __m256i low[3], high[3];
  for (int t = 0; t < 3; ++t) {
    low[t] =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables[t])));
    high[t] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables[t] + 16)));
  }
  const __m256i powers =
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i nibble = _mm256_set1_epi8(0x0F), cr = _mm256_set1_epi8(textbyte::kCr);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t outside = 0, before = 0, after = 0, returns = 0;
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32 * half));
      const __m256i lo = _mm256_and_si256(v, nibble);
      const __m256i bit =
          _mm256_shuffle_epi8(powers, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
      const int at = 32 * half;
      outside |= Member<halves>(low[0], high[0], flips[0], lo, bit, v) << at;
      before |= Member<halves>(low[1], high[1], flips[1], lo, bit, v) << at;
      after |= Member<halves>(low[2], high[2], flips[2], lo, bit, v) << at;
      returns |= static_cast<std::uint64_t>(
                     static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr))))
                 << at;
    }
    bits.outside[i / 64] = outside;
    bits.before[i / 64] = before;
    bits.after[i / 64] = after;
    bits.cr[i / 64] = returns;
    bits.returns[i / 64] = static_cast<std::uint8_t>(_mm_popcnt_u64(returns));
  }
  return i;
}

__attribute__((target("avx2,popcnt"))) std::size_t FillAvx2Whole(const std::uint8_t* tables[3],
                                                                 const char* bytes, std::size_t n,
                                                                 ChunkBits& bits) {
  const std::uint32_t flips[3] = {};
  return FillAvx2<false>(tables, flips, bytes, n, bits);
}

__attribute__((target("avx2,popcnt"))) std::size_t FillAvx2Halves(const std::uint8_t* tables[3],
                                                                  const std::uint32_t flips[3],
                                                                  const char* bytes, std::size_t n,
                                                                  ChunkBits& bits) {
  return FillAvx2<true>(tables, flips, bytes, n, bits);
}
#endif

}  // namespace

StretchFilter::Tables StretchFilter::MakeTables(const ByteSet& set) {
  Tables tables;
  bool any_high = false, all_high = true;
  for (unsigned b = 0; b < 256; ++b) {
    if (b >= 0x80) (set[b] ? any_high : all_high) = set[b];
    if (!set[b]) continue;
    std::uint8_t& row = tables.both[(b < 0x80 ? 0 : 16) + (b & 0x0F)];
    row = static_cast<std::uint8_t>(row | (1u << ((b >> 4) & 7)));
  }
  tables.halves = !any_high || all_high;
  tables.flip = all_high ? ~std::uint32_t{0} : 0;
  for (std::size_t k = 0; k < 16; ++k)
    tables.low[k] = static_cast<std::uint8_t>(all_high ? ~tables.both[k] : tables.both[k]);
  return tables;
}

StretchFilter::StretchFilter(const ByteSet& inside, const ByteSet& before, const ByteSet& after)
    : before_(before), after_(after) {
  for (std::size_t b = 0; b < 256; ++b) outside_[b] = !inside[b];
  outside_tables_ = MakeTables(outside_);
  before_tables_ = MakeTables(before_);
  after_tables_ = MakeTables(after_);
#ifdef SZOTAR_STRETCH_AVX2
  avx2_ = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
}

StretchFilter::Chunk StretchFilter::Starts(std::string_view run, std::size_t first,
                                           std::size_t shortest, std::size_t longest,
                                           int most_outside, std::int64_t* last_cr) const {
  ChunkBits bits;  // each word is written before it is read
  const std::size_t n = std::min(run.size() - first, 64 * kRowWords);
  const char* const bytes = run.data() + first;
  std::size_t i = 0;  // the bytes the vector loop filled in, then all
#ifdef SZOTAR_STRETCH_AVX2
  if (avx2_) {
    if (outside_tables_.halves && before_tables_.halves && after_tables_.halves) {
      const std::uint8_t* tables[3] = {outside_tables_.low.data(), before_tables_.low.data(),
                                       after_tables_.low.data()};
      const std::uint32_t flips[3] = {outside_tables_.flip, before_tables_.flip,
                                      after_tables_.flip};
      i = FillAvx2Halves(tables, flips, bytes, n, bits);
    } else {
      const std::uint8_t* tables[3] = {outside_tables_.both.data(), before_tables_.both.data(),
                                       after_tables_.both.data()};
      i = FillAvx2Whole(tables, bytes, n, bits);
    }
  }
#endif
  const std::size_t filled = i;
  for (Row* row : {&bits.outside, &bits.before, &bits.after, &bits.cr})
    std::fill(row->begin() + static_cast<std::ptrdiff_t>(i / 64), row->end(), 0);
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (outside_[c]) bits.outside[i / 64] |= bit;
    if (before_[c]) bits.before[i / 64] |= bit;
    if (after_[c]) bits.after[i / 64] |= bit;
    if (c == static_cast<unsigned char>(textbyte::kCr)) bits.cr[i / 64] |= bit;
  }
  if (run.size() - first < 64 * kRowWords) {  // the run's end may stand after a stretch
    const std::size_t end = run.size() - first;
    bits.after[end / 64] |= std::uint64_t{1} << (end % 64);
  }
  // A stretch may start after a byte that may stand before one, or at the
  // run's start.
  Row start;
  const bool first_may_start = first == 0 || before_[static_cast<unsigned char>(run[first - 1])];
  for (std::size_t k = 0; k < kRowWords; ++k)
    start[k] = bits.before[k] << 1 |
               (k > 0 ? bits.before[k - 1] >> 63 : static_cast<std::uint64_t>(first_may_start));
  Chunk chunk;
  auto& starts = chunk.starts;
#ifdef SZOTAR_STRETCH_AVX2
  if (avx2_)
    MarkStretchesAvx2(bits, start, shortest, longest, most_outside, starts);
  else
#endif
    MarkStretchesPlain(bits, start, shortest, longest, most_outside, starts);
  std::copy(bits.cr.begin(), bits.cr.begin() + kChunkWords, chunk.returns.begin());
  for (std::size_t k = 0; k < kChunkWords; ++k) {
    const std::uint32_t here =
        k < filled / 64 ? bits.returns[k] : static_cast<std::uint32_t>(std::popcount(bits.cr[k]));
    chunk.returns_before[k + 1] = chunk.returns_before[k] + here;
  }
  // The lines of more than 255 bytes, named at their line end: only the
  // first carriage return of a word of bits may end one.
  const auto long_line_ends = [&](std::int64_t end) {
    return end - (*last_cr + 1) > static_cast<std::int64_t>(kMaxLineLength);
  };
  for (std::size_t k = 0; k < kChunkWords && first + 64 * k < run.size(); ++k) {
    if (bits.cr[k] == 0) continue;
    const auto at = static_cast<std::int64_t>(first + 64 * k) + __builtin_ctzll(bits.cr[k]);
    if (long_line_ends(at)) starts[k] |= bits.cr[k] & -bits.cr[k];
    *last_cr = static_cast<std::int64_t>(first + 64 * k) + 63 - __builtin_clzll(bits.cr[k]);
  }
  const std::size_t chunk_end = first + 64 * kChunkWords;
  if (chunk_end >= run.size() && long_line_ends(static_cast<std::int64_t>(run.size()))) {
    const std::size_t last = run.size() - 1 - first;
    starts[last / 64] |= std::uint64_t{1} << (last % 64);
  }
  // Nothing after the run.
  if (chunk_end > run.size()) {
    const std::size_t end = run.size() - first;
    for (std::size_t k = end / 64; k < kChunkWords; ++k)
      starts[k] &= k == end / 64 && end % 64 != 0 ? ~std::uint64_t{0} >> (64 - end % 64) : 0;
  }
  return chunk;
}

std::string_view LineAround(std::string_view run, std::size_t at) {
  std::size_t start = 0;
  if (at > 0)
    if (const void* cr = memrchr(run.data(), textbyte::kCr, at); cr != nullptr) {
      start = static_cast<std::size_t>(static_cast<const char*>(cr) - run.data()) + 1;
      if (start < run.size() && run[start] == textbyte::kLf) ++start;
    }
  start = std::min(start, run.size());
  const std::size_t from = std::max(start, at);
  const void* cr = from < run.size()
                       ? std::memchr(run.data() + from, textbyte::kCr, run.size() - from)
                       : nullptr;
  const std::size_t end = cr != nullptr
                              ? static_cast<std::size_t>(static_cast<const char*>(cr) - run.data())
                              : run.size();
  return run.substr(start, std::max(end, start) - start);
}

}  // namespace szotar
