#include "cli/utf8_writer.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "charset/charset.h"
#include "charset/utf8.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SZOTAR_CWI_VECTOR 1
#include <immintrin.h>
#endif

namespace szotar {

namespace {

using Encoded = Utf8Writer::Encoded;
using Pairs = Utf8Writer::Pairs;

// The first code whose glyph the vector path does not pair up.
constexpr int kPastPairs = 128 + static_cast<int>(sizeof(Pairs::first));

// One code after the other through the table.
char* AppendByTable(char* at, const char* from, const char* end, const Encoded* table) {
  for (; from < end; ++from) {
    const Encoded& entry = table[static_cast<unsigned char>(*from)];
    std::memcpy(at, entry.bytes, 4);
    at += entry.size;
  }
  return at;
}

#if SZOTAR_CWI_VECTOR

// For each set of the 8 codes of a half that are written as two bytes, the
// shuffle that keeps every code's first byte and the second bytes of those:
// the halves are interleaved as first, second, first, second ...
struct Compress {
  alignas(16) std::uint8_t order[256][16];
};
constexpr Compress MakeCompress() {
  Compress compress{};
  for (int set = 0; set < 256; ++set) {
    int k = 0;
    for (int i = 0; i < 8; ++i) {
      compress.order[set][k++] = static_cast<std::uint8_t>(2 * i);
      if ((set >> i) & 1) compress.order[set][k++] = static_cast<std::uint8_t>(2 * i + 1);
    }
    while (k < 16) compress.order[set][k++] = 0x80;
  }
  return compress;
}
constexpr Compress kCompress = MakeCompress();

bool HaveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
  return have;
}

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3,popcnt")
#endif

// 16 codes at a time: when each is plain ASCII or one of the codes 128-175
// written as two bytes, both bytes of every code are looked up at once and
// the unused second bytes squeezed out; a chunk holding any other code goes
// through the table.
char* AppendByVector(char* at, const char* from, const char* end, const Encoded* table,
                     const Pairs& pairs, bool json) {
  const auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
  const __m128i zero = _mm_setzero_si128();
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i before_blank = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i backslash = _mm_set1_epi8('\\');
  // In the text format nothing is escaped: DEL is never plain anyway.
  const __m128i quote_code = _mm_set1_epi8(json ? '"' : 0x7F);
  const __m128i backslash_code = _mm_set1_epi8(json ? '\\' : 0x7F);
  const __m128i high8 = _mm_set1_epi8(8), high9 = _mm_set1_epi8(9), high10 = _mm_set1_epi8(10);
  const __m128i first8 = load(pairs.first), first9 = load(pairs.first + 16),
                first10 = load(pairs.first + 32);
  const __m128i second8 = load(pairs.second), second9 = load(pairs.second + 16),
                second10 = load(pairs.second + 32);
  while (from < end) {
    const auto left = static_cast<std::size_t>(end - from);
    const std::size_t count = left < 16 ? left : 16;
    const unsigned in_text = (1u << count) - 1;
    const __m128i codes = load(from);
    const __m128i low = _mm_and_si128(codes, nibble);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(codes, 4), nibble);
    const __m128i is8 = _mm_cmpeq_epi8(high, high8), is9 = _mm_cmpeq_epi8(high, high9),
                  is10 = _mm_cmpeq_epi8(high, high10);
    const auto pick = [&](__m128i t8, __m128i t9, __m128i t10) {
      return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_shuffle_epi8(t8, low), is8),
                                       _mm_and_si128(_mm_shuffle_epi8(t9, low), is9)),
                          _mm_and_si128(_mm_shuffle_epi8(t10, low), is10));
    };
    const __m128i pair_first = pick(first8, first9, first10);
    const __m128i pair_second = pick(second8, second9, second10);
    // Signed compares: the codes from 128 on are negative.
    const __m128i upper = _mm_cmplt_epi8(codes, zero);
    const __m128i plain =
        _mm_andnot_si128(_mm_cmpeq_epi8(codes, del), _mm_cmpgt_epi8(codes, before_blank));
    const __m128i paired = _mm_andnot_si128(_mm_cmpeq_epi8(pair_first, zero), upper);
    const unsigned handled =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(plain, paired))) | ~in_text;
    if ((handled & 0xFFFF) != 0xFFFF) {
      at = AppendByTable(at, from, from + count, table);
      from += count;
      continue;
    }
    const __m128i escaped =
        _mm_or_si128(_mm_cmpeq_epi8(codes, quote_code), _mm_cmpeq_epi8(codes, backslash_code));
    const __m128i plain_first =
        _mm_or_si128(_mm_and_si128(escaped, backslash), _mm_andnot_si128(escaped, codes));
    const __m128i first =
        _mm_or_si128(_mm_and_si128(upper, pair_first), _mm_andnot_si128(upper, plain_first));
    const __m128i second =
        _mm_or_si128(_mm_and_si128(upper, pair_second), _mm_andnot_si128(upper, codes));
    const unsigned two =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(upper, escaped))) & in_text;
    const unsigned two_low = two & 0xFF, two_high = two >> 8;
    const std::size_t count_low = count < 8 ? count : 8;
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(at),
        _mm_shuffle_epi8(_mm_unpacklo_epi8(first, second), load(kCompress.order[two_low])));
    at += count_low + static_cast<std::size_t>(__builtin_popcount(two_low));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(at),
        _mm_shuffle_epi8(_mm_unpackhi_epi8(first, second), load(kCompress.order[two_high])));
    at += count - count_low + static_cast<std::size_t>(__builtin_popcount(two_high));
    from += count;
  }
  return at;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

}  // namespace

Utf8Writer::Utf8Writer(bool json) : json_(json), table_{}, pairs_{} {
  for (int code = 0; code < 256; ++code) {
    std::string utf8;
    AppendUtf8(utf8, kCwiGlyphs[code]);
    if (json && (code == '"' || code == '\\')) utf8 = std::string("\\") + static_cast<char>(code);
    Encoded& entry = table_[static_cast<std::size_t>(code)];
    std::memcpy(entry.bytes, utf8.data(), utf8.size());
    entry.size = static_cast<std::uint8_t>(utf8.size());
    if (code >= 128 && code < kPastPairs && utf8.size() == 2) {
      pairs_.first[code - 128] = static_cast<std::uint8_t>(utf8[0]);
      pairs_.second[code - 128] = static_cast<std::uint8_t>(utf8[1]);
    }
  }
}

void Utf8Writer::Append(ByteBuffer& out, std::string_view cwi, char last) const {
  // At most 3 bytes a code, and a vector path's two 16-byte stores past
  // the last one.
  char* at = out.Extend(3 * cwi.size() + 33);
  const char* const from = cwi.data();
  const char* const end = from + cwi.size();
#if SZOTAR_CWI_VECTOR
  if (HaveSsse3())
    at = AppendByVector(at, from, end, table_.data(), pairs_, json_);
  else
    at = AppendByTable(at, from, end, table_.data());
#else
  at = AppendByTable(at, from, end, table_.data());
#endif
  *at = last;
  out.Advance(at + (last != 0 ? 1 : 0));
}

}  // namespace szotar
