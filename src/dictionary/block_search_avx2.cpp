// The block search's inner loop compiled for AVX2: 32 bytes per compare.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dictionary/block_dispatch.h"
#include "files/text_file.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "dictionary/block_kernel.h"

namespace szotar::block_detail {
namespace {

inline __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
inline Mask Bits(__m256i low, __m256i high) {
  return static_cast<Mask>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
         static_cast<Mask>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

inline __m256i Splat32(char byte) { return _mm256_set1_epi8(byte); }

struct Avx2Probe : ProbeBytes<Splat32> {
  using ProbeBytes::ProbeBytes;

  Mask Candidates(const char* at) const {
    const __m256i a0 = Load32(at), a1 = Load32(at + 32);
    __m256i e0 = _mm256_cmpeq_epi8(a0, f), e1 = _mm256_cmpeq_epi8(a1, f);
    if (two_firsts) {
      e0 = _mm256_or_si256(e0, _mm256_cmpeq_epi8(a0, o));
      e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(a1, o));
    }
    if (distance > 1) {
      e0 = _mm256_and_si256(e0, _mm256_cmpeq_epi8(Load32(at + 1), s));
      e1 = _mm256_and_si256(e1, _mm256_cmpeq_epi8(Load32(at + 33), s));
    }
    if (distance > 0) {
      e0 = _mm256_and_si256(e0, _mm256_cmpeq_epi8(Load32(at + distance), l));
      e1 = _mm256_and_si256(e1, _mm256_cmpeq_epi8(Load32(at + distance + 32), l));
    }
    // A Ctrl-Z stands for a candidate: the caller looks for it then.
    e0 = _mm256_or_si256(e0, _mm256_cmpeq_epi8(a0, z));
    e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(a1, z));
    if (_mm256_testz_si256(_mm256_or_si256(e0, e1), _mm256_set1_epi8(-1))) return 0;
    return Bits(e0, e1);
  }
  static Mask Equal(const char* at, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    return Bits(_mm256_cmpeq_epi8(Load32(at), wanted), _mm256_cmpeq_epi8(Load32(at + 32), wanted));
  }
};

// A folded needle's candidates on unfolded bytes: at each of the three
// places the anchors chose, a byte equal to any of the `Width` codes that
// fold to the query's byte there. The Kernel's Verified reads the other
// places through the fold.
template <int Width>
struct Avx2FoldProbe {
  explicit Avx2FoldProbe(const Needle& needle) {
    for (int k = 0; k < 3; ++k) {
      offset[k] = needle.anchors->offset[k];
      for (int j = 0; j < Width; ++j)
        codes[k][j] = Splat32(static_cast<char>(needle.anchors->codes[k][j]));
    }
  }

  static __m256i AnyOf(const __m256i (&place)[Width], __m256i bytes) {
    __m256i equal = _mm256_cmpeq_epi8(bytes, place[0]);
    for (int j = 1; j < Width; ++j)
      equal = _mm256_or_si256(equal, _mm256_cmpeq_epi8(bytes, place[j]));
    return equal;
  }
  Mask Candidates(const char* at) const {
    __m256i e0 = AnyOf(codes[0], Load32(at + offset[0]));
    __m256i e1 = AnyOf(codes[0], Load32(at + offset[0] + 32));
    for (int k = 1; k < 3; ++k) {
      e0 = _mm256_and_si256(e0, AnyOf(codes[k], Load32(at + offset[k])));
      e1 = _mm256_and_si256(e1, AnyOf(codes[k], Load32(at + offset[k] + 32)));
    }
    // A Ctrl-Z stands for a candidate: the caller looks for it then.
    e0 = _mm256_or_si256(e0, _mm256_cmpeq_epi8(Load32(at), ctrl_z));
    e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(Load32(at + 32), ctrl_z));
    if (_mm256_testz_si256(_mm256_or_si256(e0, e1), _mm256_set1_epi8(-1))) return 0;
    return Bits(e0, e1);
  }
  static Mask Equal(const char* at, char byte) { return Avx2Probe::Equal(at, byte); }

  __m256i codes[3][Width];
  __m256i ctrl_z = Splat32(textbyte::kCtrlZ);
  std::size_t offset[3];
};

}  // namespace

// Two codes at each place is the usual case (a letter in either case); up
// to four for ß and the accented ones when accents are ignored.
RunEnd ScanFoldAvx2(const Needle& needle, std::string_view run, LineBatch& hits) {
  if (needle.anchors->widest <= 2) return Kernel<Avx2FoldProbe<2>>(needle).Scan(run, hits);
  return Kernel<Avx2FoldProbe<FoldAnchors::kMostCodes>>(needle).Scan(run, hits);
}
std::int64_t CountFoldAvx2(const Needle& needle, std::string_view run) {
  if (needle.anchors->widest <= 2) return Kernel<Avx2FoldProbe<2>>(needle).Count(run);
  return Kernel<Avx2FoldProbe<FoldAnchors::kMostCodes>>(needle).Count(run);
}

RunEnd ScanAvx2(const Needle& needle, std::string_view run, LineBatch& hits) {
  return Kernel<Avx2Probe>(needle).Scan(run, hits);
}
std::int64_t CountAvx2(const Needle& needle, std::string_view run) {
  return Kernel<Avx2Probe>(needle).Count(run);
}

}  // namespace szotar::block_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace szotar::block_detail {
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
}  // namespace szotar::block_detail

#else  // no AVX2 build: the SSE2 or plain loop does it all
namespace szotar::block_detail {
bool HaveAvx2() { return false; }
RunEnd ScanAvx2(const Needle&, std::string_view, LineBatch&) { return RunEnd::kWhole; }
std::int64_t CountAvx2(const Needle&, std::string_view) { return 0; }
RunEnd ScanFoldAvx2(const Needle&, std::string_view, LineBatch&) { return RunEnd::kWhole; }
std::int64_t CountFoldAvx2(const Needle&, std::string_view) { return 0; }
}  // namespace szotar::block_detail
#endif
