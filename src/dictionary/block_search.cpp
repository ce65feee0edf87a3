#include "dictionary/block_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "dictionary/block_dispatch.h"
#include "files/text_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictionary/block_kernel.h"

namespace szotar {

namespace block_detail {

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
    const __m128i a0 = Load16(at), a1 = Load16(at + 16), a2 = Load16(at + 32), a3 = Load16(at + 48);
    __m128i e0 = FirstAt(a0), e1 = FirstAt(a1), e2 = FirstAt(a2), e3 = FirstAt(a3);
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
    // A Ctrl-Z stands for a candidate: the caller looks for it then.
    e0 = _mm_or_si128(e0, _mm_cmpeq_epi8(a0, z));
    e1 = _mm_or_si128(e1, _mm_cmpeq_epi8(a1, z));
    e2 = _mm_or_si128(e2, _mm_cmpeq_epi8(a2, z));
    e3 = _mm_or_si128(e3, _mm_cmpeq_epi8(a3, z));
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
      mask |= static_cast<Mask>(((at[i] == f || at[i] == o) && (distance < 2 || at[i + 1] == s) &&
                                 at[i + distance] == l) ||
                                at[i] == z)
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

bool FirstPartMatches(std::string_view line, const Needle& needle) {
  const std::string_view tested = line.substr(0, kMaxLineLength);
  if (needle.fold == nullptr)
    return tested.find(needle.query) != std::string_view::npos ||
           tested.find(needle.capitalised) != std::string_view::npos;
  for (std::size_t at = 0; at + needle.query.size() <= tested.size(); ++at)
    if (FoldedMatchAt(tested.data() + at, needle)) return true;
  return false;
}

FoldAnchors ChooseFoldAnchors(const Needle& needle) {
  const std::size_t m = needle.query.size();
  // The codes that fold to the query's byte at each place.
  std::vector<std::vector<unsigned char>> codes(m);
  for (int c = 0; c < 256; ++c) {
    const char folded = static_cast<char>(needle.fold[c]);
    for (std::size_t k = 0; k < m; ++k)
      if (folded == needle.query[k] || (k == 0 && folded == needle.capitalised[0]))
        codes[k].push_back(static_cast<unsigned char>(c));
  }
  const auto fewest = [&](std::size_t from, std::size_t to, bool last, std::size_t skip_a,
                          std::size_t skip_b) {
    std::size_t best = to;
    for (std::size_t k = from; k < to; ++k) {
      if (k == skip_a || k == skip_b) continue;
      if (best == to || codes[k].size() < codes[best].size() ||
          (last && codes[k].size() == codes[best].size()))
        best = k;
    }
    return best;
  };
  // Every place of a short query, so that the candidates are the
  // occurrences; of a longer one the fewest codes in its first half, in its
  // second and anywhere else, far apart as the plain loop's are.
  std::size_t chosen[3] = {0, 0, 0};
  if (m <= 3) {
    for (std::size_t k = 0; k < 3; ++k) chosen[k] = k < m ? k : 0;
  } else {
    chosen[0] = fewest(0, m / 2, false, m, m);
    chosen[2] = fewest(m / 2, m, true, m, m);
    chosen[1] = fewest(0, m, false, chosen[0], chosen[2]);
  }
  FoldAnchors anchors;
  int widest = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::vector<unsigned char>& place = codes[chosen[k]];
    const int size = static_cast<int>(place.size());
    if (size == 0 || size > FoldAnchors::kMostCodes) return FoldAnchors{};
    anchors.offset[k] = chosen[k];
    for (int j = 0; j < FoldAnchors::kMostCodes; ++j)
      anchors.codes[k][j] = place[static_cast<std::size_t>(j < size ? j : 0)];
    widest = std::max(widest, size);
  }
  anchors.widest = widest;
  return anchors;
}

}  // namespace block_detail

using block_detail::Needle;

BlockSearch::BlockSearch(std::string_view query, std::string_view capitalised,
                         const std::array<unsigned char, 256>* fold)
    : query_(query), capitalised_(capitalised), use_avx2_(block_detail::HaveAvx2()) {
  if (capitalised.size() != query.size() ||
      (!query.empty() && capitalised.substr(1) != query.substr(1)))
    throw std::invalid_argument("the capitalised query differs beyond its first character");
  can_match_ = query.size() <= kMaxLineLength &&
               query.find(textbyte::kCr) == std::string_view::npos &&
               query.find(textbyte::kCtrlZ) == std::string_view::npos;
  if (fold != nullptr && use_avx2_ && can_match_ && !query.empty()) {
    anchors_ = block_detail::ChooseFoldAnchors({query_, capitalised_, fold->data()});
    if (anchors_.widest != 0) fold_ = fold->data();
  }
}

namespace {
bool HoldsCtrlZ(std::string_view run) {
  return std::memchr(run.data(), textbyte::kCtrlZ, run.size()) != nullptr;
}
}  // namespace

RunEnd BlockSearch::ScanEveryLine(std::string_view run, LineBatch& hits) const {
  if (HoldsCtrlZ(run)) return RunEnd::kCtrlZ;
  const char* const end = run.data() + run.size();
  for (const char* line = run.data(); line < end;) {
    const char* line_end = block_detail::FindLineEnd(line, end);
    const std::size_t length = static_cast<std::size_t>(line_end - line);
    if (hits.Add({.text = {line, length < kMaxLineLength ? length : kMaxLineLength},
                  .pattern = 0,
                  .match = {}}))
      return RunEnd::kStopped;
    if (line_end == end) break;
    line = block_detail::AfterLineEnd(line_end, end);
  }
  return RunEnd::kWhole;
}

RunEnd BlockSearch::Scan(std::string_view run, LineBatch& hits) const {
  if (query_.empty()) return ScanEveryLine(run, hits);  // the empty string is in every line
  if (!can_match_)  // longer than any tested part, or a byte no line holds
    return HoldsCtrlZ(run) ? RunEnd::kCtrlZ : RunEnd::kWhole;
  if (fold_ != nullptr)
    return block_detail::ScanFoldAvx2({query_, capitalised_, fold_, &anchors_}, run, hits);
  const Needle needle{query_, capitalised_};
  if (use_avx2_) return block_detail::ScanAvx2(needle, run, hits);
  return block_detail::Kernel<block_detail::BaseProbe>(needle).Scan(run, hits);
}

std::int64_t BlockSearch::Count(std::string_view run) const {
  if (query_.empty()) {
    std::int64_t lines = 0;
    const LineBatch::Handler count = [&lines](std::span<const SearchHit> batch) {
      lines += static_cast<std::int64_t>(batch.size());
      return ScanControl::kContinue;
    };
    LineBatch batch(count);
    if (ScanEveryLine(run, batch) == RunEnd::kCtrlZ) return kRunHoldsCtrlZ;
    batch.Hand();
    return lines;
  }
  if (!can_match_) return HoldsCtrlZ(run) ? kRunHoldsCtrlZ : 0;
  if (fold_ != nullptr)
    return block_detail::CountFoldAvx2({query_, capitalised_, fold_, &anchors_}, run);
  const Needle needle{query_, capitalised_};
  if (use_avx2_) return block_detail::CountAvx2(needle, run);
  return block_detail::Kernel<block_detail::BaseProbe>(needle).Count(run);
}

void BlockSearch::UseAvx2(bool on) { use_avx2_ = on && block_detail::HaveAvx2(); }

}  // namespace szotar
