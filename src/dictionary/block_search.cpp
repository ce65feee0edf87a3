#include "dictionary/block_search.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "dictionary/block_dispatch.h"
#include "files/text_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictionary/block_kernel.h"

namespace szotar {

namespace block_detail {

bool FirstPartMatches(std::string_view line, const Needle& needle) {
  const std::string_view tested = line.substr(0, kMaxLineLength);
  return tested.find(needle.query) != std::string_view::npos ||
         tested.find(needle.capitalised) != std::string_view::npos;
}

namespace {

#if defined(__SSE2__)
inline __m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
inline Mask Bits(__m128i a, __m128i b, __m128i c, __m128i d) {
  const auto bits = [](__m128i v) {
    return static_cast<Mask>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)));
  };
  return bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
}

inline __m128i Splat16(char byte) { return _mm_set1_epi8(byte); }

struct BaseProbe : ProbeBytes<Splat16> {
  using ProbeBytes::ProbeBytes;

  __m128i FirstAt(__m128i here) const {
    const __m128i e = _mm_cmpeq_epi8(here, f);
    return two_firsts ? _mm_or_si128(e, _mm_cmpeq_epi8(here, o)) : e;
  }
  Mask Candidates(const char* at) const {
    __m128i e0 = FirstAt(Load16(at)), e1 = FirstAt(Load16(at + 16)), e2 = FirstAt(Load16(at + 32)),
            e3 = FirstAt(Load16(at + 48));
    if (distance > 1) {
      e0 = _mm_and_si128(e0, _mm_cmpeq_epi8(Load16(at + 1), s));
      e1 = _mm_and_si128(e1, _mm_cmpeq_epi8(Load16(at + 17), s));
      e2 = _mm_and_si128(e2, _mm_cmpeq_epi8(Load16(at + 33), s));
      e3 = _mm_and_si128(e3, _mm_cmpeq_epi8(Load16(at + 49), s));
    }
    if (distance > 0) {
      const char* const b = at + distance;
      e0 = _mm_and_si128(e0, _mm_cmpeq_epi8(Load16(b), l));
      e1 = _mm_and_si128(e1, _mm_cmpeq_epi8(Load16(b + 16), l));
      e2 = _mm_and_si128(e2, _mm_cmpeq_epi8(Load16(b + 32), l));
      e3 = _mm_and_si128(e3, _mm_cmpeq_epi8(Load16(b + 48), l));
    }
    const __m128i any = _mm_or_si128(_mm_or_si128(e0, e1), _mm_or_si128(e2, e3));
    if (_mm_movemask_epi8(any) == 0) return 0;  // the usual case for a rare query
    return Bits(e0, e1, e2, e3);
  }
  static Mask Equal(const char* at, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    return Bits(_mm_cmpeq_epi8(Load16(at), wanted), _mm_cmpeq_epi8(Load16(at + 16), wanted),
                _mm_cmpeq_epi8(Load16(at + 32), wanted), _mm_cmpeq_epi8(Load16(at + 48), wanted));
  }
};
#else
// Byte by byte, where there is no SSE2.
inline char Splat1(char byte) { return byte; }

struct BaseProbe : ProbeBytes<Splat1> {
  using ProbeBytes::ProbeBytes;

  Mask Candidates(const char* at) const {
    Mask mask = 0;
    for (std::size_t i = 0; i < kChunk; ++i)
      mask |= static_cast<Mask>((at[i] == f || at[i] == o) && (distance < 2 || at[i + 1] == s) &&
                                at[i + distance] == l)
              << i;
    return mask;
  }
  static Mask Equal(const char* at, char byte) {
    Mask mask = 0;
    for (std::size_t i = 0; i < kChunk; ++i) mask |= static_cast<Mask>(at[i] == byte) << i;
    return mask;
  }
};
#endif

const char* FindLineEnd(const char* from, const char* end) {
  if (from >= end) return end;
  const void* cr = std::memchr(from, textbyte::kCr, static_cast<std::size_t>(end - from));
  return cr == nullptr ? end : static_cast<const char*>(cr);
}

}  // namespace
}  // namespace block_detail

using block_detail::Needle;

BlockSearch::BlockSearch(std::string_view query, std::string_view capitalised)
    : query_(query), capitalised_(capitalised), use_avx2_(block_detail::HaveAvx2()) {
  if (capitalised.size() != query.size() ||
      (!query.empty() && capitalised.substr(1) != query.substr(1)))
    throw std::invalid_argument("the capitalised query differs beyond its first character");
  can_match_ = query.size() <= kMaxLineLength &&
               query.find(textbyte::kCr) == std::string_view::npos &&
               query.find(textbyte::kCtrlZ) == std::string_view::npos;
}

bool BlockSearch::ScanEveryLine(std::string_view run, const HitHandler& on_hit) const {
  const char* const end = run.data() + run.size();
  for (const char* line = run.data(); line < end;) {
    const char* line_end = block_detail::FindLineEnd(line, end);
    const std::size_t length = static_cast<std::size_t>(line_end - line);
    if (on_hit({line, length < kMaxLineLength ? length : kMaxLineLength}) == ScanControl::kStop)
      return true;
    if (line_end == end) break;
    line = block_detail::AfterLineEnd(line_end, end);
  }
  return false;
}

bool BlockSearch::Scan(std::string_view run, const HitHandler& on_hit) const {
  if (query_.empty()) return ScanEveryLine(run, on_hit);  // the empty string is in every line
  if (!can_match_) return false;  // longer than any tested part, or a byte no line holds
  const Needle needle{query_, capitalised_};
  if (use_avx2_) return block_detail::ScanAvx2(needle, run, on_hit);
  return block_detail::Kernel<block_detail::BaseProbe>(needle).Scan(run, on_hit);
}

std::int64_t BlockSearch::Count(std::string_view run) const {
  if (query_.empty()) {
    std::int64_t lines = 0;
    ScanEveryLine(run, [&lines](std::string_view) {
      ++lines;
      return ScanControl::kContinue;
    });
    return lines;
  }
  if (!can_match_) return 0;
  const Needle needle{query_, capitalised_};
  if (use_avx2_) return block_detail::CountAvx2(needle, run);
  return block_detail::Kernel<block_detail::BaseProbe>(needle).Count(run);
}

void BlockSearch::UseAvx2(bool on) { use_avx2_ = on && block_detail::HaveAvx2(); }

}  // namespace szotar
