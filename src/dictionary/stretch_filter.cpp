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

// A chunk's bits and those of the bytes after it that its stretches reach,
// then words of nothing that shifts read past the end.
constexpr std::size_t kAhead = (StretchFilter::kLongest + 63) / 64 + 1;
constexpr std::size_t kRowWords = StretchFilter::kChunkWords + kAhead;
constexpr std::size_t kPastEnd = StretchFilter::kLongest / 64 + 1;
using Row = std::array<std::uint64_t, kRowWords + kPastEnd>;

// Bit i of `row` shifted down by `by` (up to kLongest), the later words'
// bits coming in from above.
inline std::uint64_t Shifted(const Row& row, std::size_t k, std::size_t by) {
  const std::size_t at = k + by / 64, shift = by % 64;
  // Two steps, so that a shift of none brings in nothing.
  return (row[at] >> shift) | ((row[at + 1] << 1) << (63 - shift));
}

// For stretches of one length: bit i of at_least[k] is set where the
// stretch starting at byte i holds more than k bytes outside the set.
struct Counts {
  Row at_least[StretchFilter::kMostOutside + 1];
};

// `a` becomes the counts of its stretches followed by those of `b`, which
// start `by` bytes later: the counts add up, kept only as far as `levels`.
template <int levels>
void JoinAt(Counts& a, const Counts& b, std::size_t by) {
  for (std::size_t k = 0; k < kRowWords; ++k) {
    const std::uint64_t a1 = a.at_least[0][k], b1 = Shifted(b.at_least[0], k, by);
    a.at_least[0][k] = a1 | b1;
    if constexpr (levels > 1) {
      const std::uint64_t a2 = a.at_least[1][k], b2 = Shifted(b.at_least[1], k, by);
      a.at_least[1][k] = a2 | b2 | (a1 & b1);
      if constexpr (levels > 2)
        a.at_least[2][k] |= Shifted(b.at_least[2], k, by) | (a2 & b1) | (a1 & b2);
    }
  }
}

void Join(Counts& a, const Counts& b, std::size_t by, int levels) {
  if (levels == 1) JoinAt<1>(a, b, by);
  if (levels == 2) JoinAt<2>(a, b, by);
  if (levels == 3) JoinAt<3>(a, b, by);
}

// The same with stretches of one byte each: one byte more.
template <int levels>
void LengthenAt(Counts& a, const Row& outside, std::size_t by) {
  for (std::size_t k = 0; k < kRowWords; ++k) {
    const std::uint64_t a1 = a.at_least[0][k], b1 = Shifted(outside, k, by);
    a.at_least[0][k] = a1 | b1;
    if constexpr (levels > 1) {
      const std::uint64_t a2 = a.at_least[1][k];
      a.at_least[1][k] = a2 | (a1 & b1);
      if constexpr (levels > 2) a.at_least[2][k] |= a2 & b1;
    }
  }
}

void Lengthen(Counts& a, const Row& outside, std::size_t by, int levels) {
  if (levels == 1) LengthenAt<1>(a, outside, by);
  if (levels == 2) LengthenAt<2>(a, outside, by);
  if (levels == 3) LengthenAt<3>(a, outside, by);
}

// The bits of a chunk's bytes: outside the set, may stand before, may stand
// after, carriage return.
struct ChunkBits {
  Row outside, before, after, cr;
  std::array<std::uint8_t, kRowWords> returns;  // the carriage returns of each word
};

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

// 64 bytes at a time, 32 in each half.
__attribute__((target("avx2,popcnt"))) std::size_t FillAvx2(const std::uint8_t* tables[3],
                                                            const char* bytes, std::size_t n,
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
    for (int half = 0; half < 2; ++half) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32 * half));
      const __m256i lo = _mm256_and_si256(v, nibble);
      const __m256i bit =
          _mm256_shuffle_epi8(powers, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
      const int at = 32 * half;
      outside |= InSet(low[0], high[0], lo, bit, v) << at;
      before |= InSet(low[1], high[1], lo, bit, v) << at;
      after |= InSet(low[2], high[2], lo, bit, v) << at;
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
#endif

}  // namespace

StretchFilter::Tables StretchFilter::MakeTables(const ByteSet& set) {
  Tables tables;
  for (unsigned b = 0; b < 256; ++b) {
    if (!set[b]) continue;
    std::uint8_t& row = tables.both[(b < 0x80 ? 0 : 16) + (b & 0x0F)];
    row = static_cast<std::uint8_t>(row | (1u << ((b >> 4) & 7)));
  }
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
    const std::uint8_t* tables[3] = {outside_tables_.both.data(), before_tables_.both.data(),
                                     after_tables_.both.data()};
    i = FillAvx2(tables, bytes, n, bits);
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
  // The counts of the shortest stretches, from those of the powers of two
  // its length is made of; then one byte longer at a time.
  const int levels = most_outside + 1;
  Counts power, stretch;
  power.at_least[0] = bits.outside;
  for (int k = 1; k < levels; ++k) power.at_least[k].fill(0);
  std::size_t length = 0;
  for (std::size_t bit = 1; bit <= shortest; bit *= 2) {
    if ((shortest & bit) != 0) {
      if (length == 0)
        for (int k = 0; k < levels; ++k) stretch.at_least[k] = power.at_least[k];
      else
        Join(stretch, power, length, levels);
      length += bit;
    }
    if (bit * 2 <= shortest) Join(power, power, bit, levels);
  }
  const Row& too_many = stretch.at_least[static_cast<std::size_t>(most_outside)];
  Chunk chunk;
  auto& starts = chunk.starts;
  std::copy(bits.cr.begin(), bits.cr.begin() + kChunkWords, chunk.returns.begin());
  for (std::size_t k = 0; k < kChunkWords; ++k) {
    const std::uint32_t here =
        k < filled / 64 ? bits.returns[k] : static_cast<std::uint32_t>(std::popcount(bits.cr[k]));
    chunk.returns_before[k + 1] = chunk.returns_before[k] + here;
  }
  for (;;) {
    for (std::size_t k = 0; k < kChunkWords; ++k)
      starts[k] |= start[k] & Shifted(bits.after, k, length) & ~too_many[k];
    if (length == longest) break;
    Lengthen(stretch, bits.outside, length, levels);
    ++length;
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
