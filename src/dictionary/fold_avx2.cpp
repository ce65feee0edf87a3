// The AVX2 loop of ByteFold::Apply (vector_fold.h says what it folds).
#include <cstddef>
#include <cstdint>

#include "dictionary/vector_fold.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace szotar::fold_detail {

bool HaveAvx2() { return __builtin_cpu_supports("avx2"); }

__attribute__((target("avx2"))) void FoldAvx2(const unsigned char* table, bool ascii_capitals,
                                              unsigned char sharp_s_to, const char* in,
                                              std::size_t n, char* out) {
  const auto* rows = reinterpret_cast<const __m128i*>(table);
  const __m256i t0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(rows + kFirstRow));
  const __m256i t1 = _mm256_broadcastsi128_si256(_mm_loadu_si128(rows + kFirstRow + 1));
  const __m256i t2 = _mm256_broadcastsi128_si256(_mm_loadu_si128(rows + kFirstRow + 2));
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i h0 = _mm256_set1_epi8(kFirstRow), h1 = _mm256_set1_epi8(kFirstRow + 1),
                h2 = _mm256_set1_epi8(kFirstRow + 2);
  const __m256i big_a = _mm256_set1_epi8('A'), span = _mm256_set1_epi8(25);
  const __m256i to_small = _mm256_set1_epi8(ascii_capitals ? 32 : 0);
  const __m256i sharp_s = _mm256_set1_epi8(static_cast<char>(kCwiSharpS));
  const __m256i sharp_s_folded = _mm256_set1_epi8(static_cast<char>(sharp_s_to));
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i from_a = _mm256_sub_epi8(v, big_a);
    const __m256i capital = _mm256_cmpeq_epi8(_mm256_min_epu8(from_a, span), from_a);
    __m256i r = _mm256_add_epi8(v, _mm256_and_si256(capital, to_small));
    const __m256i lo = _mm256_and_si256(v, low_nibble);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble);
    r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(t0, lo), _mm256_cmpeq_epi8(hi, h0));
    r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(t1, lo), _mm256_cmpeq_epi8(hi, h1));
    r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(t2, lo), _mm256_cmpeq_epi8(hi, h2));
    r = _mm256_blendv_epi8(r, sharp_s_folded, _mm256_cmpeq_epi8(v, sharp_s));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
  }
  for (; i < n; ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
}

}  // namespace szotar::fold_detail

#else
namespace szotar::fold_detail {
bool HaveAvx2() { return false; }
void FoldAvx2(const unsigned char*, bool, unsigned char, const char*, std::size_t, char*) {}
}  // namespace szotar::fold_detail
#endif
