#include "dictionary/stretch_filter.h"

#include <algorithm>

#include "files/text_file.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SZOTAR_STRETCH_AVX2 1
#endif

namespace szotar {

namespace {

using Bits = std::vector<std::uint64_t>;

// For stretches of one length: bit i of at_least[k] is set where the
// stretch starting at byte i holds more than k bytes outside the set.
struct Counts {
  Bits at_least[StretchFilter::kMostOutside + 1];
};

// Bit i of `bits` shifted down by `by` (1 to 63: less than the widest
// stretch), the next word's bits coming in from above.
inline std::uint64_t Shifted(const Bits& bits, std::size_t k, std::size_t by) {
  const std::uint64_t next = k + 1 < bits.size() ? bits[k + 1] : 0;
  return (bits[k] >> by) | (next << (64 - by));
}

// `a` becomes the counts of its stretches followed by those of `b`, which
// start `by` bytes later: the counts add up, kept only as far as `levels`.
void Join(Counts& a, const Counts& b, std::size_t by, int levels) {
  const std::size_t words = a.at_least[0].size();
  for (std::size_t k = 0; k < words; ++k) {
    const std::uint64_t a1 = a.at_least[0][k], b1 = Shifted(b.at_least[0], k, by);
    if (levels == 1) {
      a.at_least[0][k] = a1 | b1;
      continue;
    }
    const std::uint64_t a2 = a.at_least[1][k], b2 = Shifted(b.at_least[1], k, by);
    a.at_least[0][k] = a1 | b1;
    a.at_least[1][k] = a2 | b2 | (a1 & b1);
    if (levels == 3) {
      const std::uint64_t a3 = a.at_least[2][k], b3 = Shifted(b.at_least[2], k, by);
      a.at_least[2][k] = a3 | b3 | (a2 & b1) | (a1 & b2);
    }
  }
}

#ifdef SZOTAR_STRETCH_AVX2
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

// 32 bytes at a time: each byte's low nibble picks its row of the table
// for its half of the code page, its high nibble the bit in that row.
__attribute__((target("avx2"))) std::size_t OutsideAvx2(const std::uint8_t* low_half,
                                                        const std::uint8_t* high_half,
                                                        const char* bytes, std::size_t n,
                                                        std::uint64_t* out) {
  const __m256i low_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low_half)));
  const __m256i high_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high_half)));
  const __m256i powers =
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t word = 0;
    for (std::size_t half = 0; half < 2; ++half) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32 * half));
      const __m256i lo = _mm256_and_si256(v, nibble);
      const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
      const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(low_table, lo),
                                             _mm256_shuffle_epi8(high_table, lo), v);
      const __m256i bit = _mm256_shuffle_epi8(powers, hi);
      const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
      const auto inside = static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
      word |= static_cast<std::uint64_t>(~inside) << (32 * half);
    }
    out[i / 64] = word;
  }
  return i;
}
#endif

}  // namespace

StretchFilter::StretchFilter(const std::array<bool, 256>& inside) {
  for (unsigned b = 0; b < 256; ++b) {
    outside_[b] = !inside[b];
    if (!outside_[b]) continue;
    auto& table = b < 0x80 ? low_half_ : high_half_;
    table[b & 0x0F] = static_cast<std::uint8_t>(table[b & 0x0F] | (1u << ((b >> 4) & 7)));
  }
}

const std::vector<std::uint64_t>& StretchFilter::Starts(std::string_view run, std::size_t width,
                                                        int most_outside) const {
  thread_local Counts stretch, power;
  const std::size_t words = run.size() / 64 + 1;
  const int levels = most_outside + 1;
  for (int k = 0; k < levels; ++k) {
    stretch.at_least[k].assign(words, 0);
    power.at_least[k].assign(words, 0);
  }
  // The bytes outside: the stretches of one byte with more than none.
  Bits& outside = power.at_least[0];
  std::size_t i = 0;
#ifdef SZOTAR_STRETCH_AVX2
  if (HaveAvx2())
    i = OutsideAvx2(low_half_.data(), high_half_.data(), run.data(), run.size(), outside.data());
#endif
  for (; i < run.size(); ++i)
    if (outside_[static_cast<unsigned char>(run[i])])
      outside[i / 64] |= std::uint64_t{1} << (i % 64);
  // Stretches of `width` from those of the powers of two it is made of.
  std::size_t length = 0;
  for (std::size_t bit = 1; bit <= width; bit *= 2) {
    if ((width & bit) != 0) {
      if (length == 0) {
        for (int k = 0; k < levels; ++k) stretch.at_least[k] = power.at_least[k];
      } else {
        Join(stretch, power, length, levels);
      }
      length += bit;
    }
    if (bit * 2 <= width) Join(power, power, bit, levels);
  }
  // What is left: the starts with no more than `most_outside` outside,
  // within the run.
  Bits& starts = stretch.at_least[static_cast<std::size_t>(most_outside)];
  for (std::uint64_t& w : starts) w = ~w;
  const std::size_t tail = run.size() % 64;
  starts.back() &= tail == 0 ? 0 : ~std::uint64_t{0} >> (64 - tail);
  return starts;
}

std::string_view LineAround(std::string_view run, std::size_t at) {
  std::size_t start = 0;
  if (at > 0)
    if (const std::size_t cr = run.rfind(textbyte::kCr, at - 1); cr != std::string_view::npos)
      start = cr + 1 < run.size() && run[cr + 1] == textbyte::kLf ? cr + 2 : cr + 1;
  start = std::min(start, run.size());
  const std::size_t end = std::min(run.find(textbyte::kCr, std::max(start, at)), run.size());
  return run.substr(start, std::max(end, start) - start);
}

}  // namespace szotar
