#include "cli/utf8_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "charset/charset.h"
#include "charset/letters.h"
#include "charset/utf8.h"
#include "files/text_file.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SZOTAR_CWI_VECTOR 1
#include <immintrin.h>

// The functions between compiled for a processor extension; they are called
// only where the processor has it.
#define SZOTAR_PRAGMA(...) _Pragma(#__VA_ARGS__)
#if defined(__clang__)
#define SZOTAR_TARGET_BEGIN(extensions) \
  SZOTAR_PRAGMA(clang attribute push(__attribute__((target(extensions))), apply_to = function))
#define SZOTAR_TARGET_END SZOTAR_PRAGMA(clang attribute pop)
#else
#define SZOTAR_TARGET_BEGIN(extensions) \
  SZOTAR_PRAGMA(GCC push_options) SZOTAR_PRAGMA(GCC target(extensions))
#define SZOTAR_TARGET_END SZOTAR_PRAGMA(GCC pop_options)
#endif
#endif

namespace szotar {

namespace {

using Encoded = Utf8Writer::Encoded;
using Pairs = Utf8Writer::Pairs;

// The first code whose glyph the vector path does not pair up.
constexpr int kPastPairs = 128 + static_cast<int>(sizeof(Pairs::first));
// The wide path writes ß as a pair too.
static_assert(kCwiGlyphs[kCwiSharpS] >= 0x80 && kCwiGlyphs[kCwiSharpS] < 0x800);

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
bool HaveAvx2() {
  static const bool have = HaveSsse3() && __builtin_cpu_supports("avx2");
  return have;
}
bool HaveAvx512() {
  static const bool have = HaveAvx2() && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi") &&
                           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
  return have;
}

SZOTAR_TARGET_BEGIN("ssse3,popcnt")

// A lookup of 48 codes: three 16-byte tables.
struct Tables {
  __m128i t[3];
};

// 16 codes at a time: when each is plain ASCII or one of the codes 128-175
// written as two bytes, both bytes of every code are looked up at once and
// the unused second bytes squeezed out; a chunk holding any other code goes
// through the table.
class VectorWriter {
 public:
  VectorWriter(const Encoded* table, const Pairs& pairs, bool json)
      : table_(table),
        first_(Load(pairs.chained_first)),
        second_(Load(pairs.chained_second)),
        quote_code_(_mm_set1_epi8(json ? '"' : 0x7F)),
        backslash_code_(_mm_set1_epi8(json ? '\\' : 0x7F)),
        json_(json) {}

  // The `count` (at most 16) codes at `from`; 16 may be read.
  char* Chunk(char* at, const char* from, std::size_t count) const {
    const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // The codes from 128 on as 0-127, the others with the high bit set,
    // which gives a 0 from a shuffle: each of the three tables answers for
    // its 16 codes and, XORed with those before it, for the codes after.
    const __m128i index = _mm_xor_si128(codes, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i index16 = _mm_sub_epi8(index, _mm_set1_epi8(16));
    const __m128i index32 = _mm_sub_epi8(index, _mm_set1_epi8(32));
    const auto look_up = [&](const Tables& t) {
      return _mm_xor_si128(
          _mm_xor_si128(_mm_shuffle_epi8(t.t[0], index), _mm_shuffle_epi8(t.t[1], index16)),
          _mm_shuffle_epi8(t.t[2], index32));
    };
    const __m128i pair_first = look_up(first_);
    // Signed compares: the codes from 128 on are negative.
    const __m128i upper = _mm_cmplt_epi8(codes, _mm_setzero_si128());
    const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi8(codes, _mm_set1_epi8(0x7F)),
                                           _mm_cmpgt_epi8(codes, _mm_set1_epi8(0x1F)));
    const __m128i paired =
        _mm_andnot_si128(_mm_cmpeq_epi8(pair_first, _mm_setzero_si128()),
                         _mm_cmplt_epi8(codes, _mm_set1_epi8(static_cast<char>(kPastPairs))));
    const unsigned in_text = (1u << count) - 1;
    const auto handled =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(plain, _mm_and_si128(upper, paired))));
    if ((handled & in_text) != in_text) return AppendByTable(at, from, from + count, table_);
    const __m128i pair_second = look_up(second_);
    const __m128i escaped =
        _mm_or_si128(_mm_cmpeq_epi8(codes, quote_code_), _mm_cmpeq_epi8(codes, backslash_code_));
    const __m128i plain_first =
        _mm_or_si128(_mm_and_si128(escaped, _mm_set1_epi8('\\')), _mm_andnot_si128(escaped, codes));
    const __m128i first =
        _mm_or_si128(_mm_and_si128(upper, pair_first), _mm_andnot_si128(upper, plain_first));
    const __m128i second =
        _mm_or_si128(_mm_and_si128(upper, pair_second), _mm_andnot_si128(upper, codes));
    const unsigned two =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(upper, escaped))) & in_text;
    const unsigned two_low = two & 0xFF, two_high = two >> 8;
    const std::size_t count_low = count < 8 ? count : 8;
    Store(at, _mm_unpacklo_epi8(first, second), two_low);
    at += count_low + static_cast<std::size_t>(__builtin_popcount(two_low));
    Store(at, _mm_unpackhi_epi8(first, second), two_high);
    return at + count - count_low + static_cast<std::size_t>(__builtin_popcount(two_high));
  }

  // The 8 codes' bytes interleaved (first, second ...) at `at`, the second
  // bytes of those not in `two` squeezed out; 16 bytes written.
  static void Store(char* at, __m128i pairs, unsigned two) {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(at),
        _mm_shuffle_epi8(pairs,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kCompress.order[two]))));
  }

  const Tables& first() const { return first_; }
  const Tables& second() const { return second_; }
  bool json() const { return json_; }

 private:
  static Tables Load(const std::uint8_t* chained) {
    Tables t;
    for (std::size_t i = 0; i < 3; ++i)
      t.t[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(chained + 16 * i));
    return t;
  }
  const Encoded* table_;
  Tables first_, second_;
  __m128i quote_code_, backslash_code_;
  bool json_;
};

char* AppendByVector(char* at, const char* from, const char* end, const Encoded* table,
                     const Pairs& pairs, bool json) {
  const VectorWriter writer(table, pairs, json);
  for (; end - from >= 16; from += 16) at = writer.Chunk(at, from, 16);
  if (from < end) at = writer.Chunk(at, from, static_cast<std::size_t>(end - from));
  return at;
}

SZOTAR_TARGET_END

// The line ends of a run of whole lines, each a carriage return and one
// line feed right after it (or none), written as one line feed; the rest
// as Append writes it.
[[gnu::noinline]] char* AppendLinesByTable(char* at, const char* from, const char* end,
                                           const Encoded* table, bool& after_cr) {
  for (; from < end; ++from) {
    const char code = *from;
    const bool dropped = after_cr && code == textbyte::kLf;
    after_cr = code == textbyte::kCr;
    if (dropped) continue;
    if (after_cr) {
      *at++ = '\n';
      continue;
    }
    const Encoded& entry = table[static_cast<unsigned char>(code)];
    std::memcpy(at, entry.bytes, 4);
    at += entry.size;
  }
  return at;
}

// For each place in 16 bytes, the shuffle that takes the byte there out,
// closing the gap; the last, for no place, keeps them all.
struct Closing {
  alignas(16) std::uint8_t order[17][16];
};
constexpr Closing MakeClosing() {
  Closing closing{};
  for (int gap = 0; gap <= 16; ++gap)
    for (int i = 0; i < 16; ++i)
      closing.order[gap][i] = static_cast<std::uint8_t>(i < gap ? i : i + 1 < 16 ? i + 1 : 0x80);
  return closing;
}
constexpr Closing kClosing = MakeClosing();

SZOTAR_TARGET_BEGIN("avx2,popcnt")

struct WideTables {
  __m256i t[3];
};

// As VectorWriter, 32 codes at a time: half the work a code on the long
// lines of a dictionary; and ß, a German word's every few hundred letters,
// besides the pairs. A chunk with another code goes as two of 16 (or, for
// lines, through the table).
class WideWriter {
 public:
  WideWriter(const Encoded* table, const Pairs& pairs, bool json)
      : narrow_(table, pairs, json),
        table_(table),
        first_(Wide(narrow_.first())),
        second_(Wide(narrow_.second())),
        quote_code_(_mm256_set1_epi8(json ? '"' : 0x7F)),
        backslash_code_(_mm256_set1_epi8(json ? '\\' : 0x7F)),
        sharp_s_code_(_mm256_set1_epi8(static_cast<char>(kCwiSharpS))),
        sharp_s_first_(_mm256_set1_epi8(table[kCwiSharpS].bytes[0])),
        sharp_s_second_(_mm256_set1_epi8(table[kCwiSharpS].bytes[1])) {}

  // The `count` (17-32) codes at `from`; 32 may be read.
  __attribute__((always_inline)) char* Chunk(char* to, const char* from, std::size_t count) const {
    return Convert<false>(to, from, count, nullptr);
  }
  // The `count` (1-32) codes at `from` of a run of whole lines, their line
  // ends as AppendLinesByTable writes them; *after_cr: the code before
  // them was a carriage return (and then whether their last is one).
  __attribute__((always_inline)) char* LinesChunk(char* to, const char* from, std::size_t count,
                                                  bool* after_cr) const {
    return Convert<true>(to, from, count, after_cr);
  }

 private:
  static WideTables Wide(const Tables& t) {
    WideTables w;
    for (std::size_t i = 0; i < 3; ++i) w.t[i] = _mm256_broadcastsi128_si256(t.t[i]);
    return w;
  }

  template <bool kLines>
  __attribute__((always_inline)) char* Convert(char* to, const char* from, std::size_t count,
                                               bool* after_cr) const {
    const std::uint32_t in_text = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
    const __m256i codes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i index = _mm256_xor_si256(codes, _mm256_set1_epi8(static_cast<char>(0x80)));
    const __m256i index16 = _mm256_sub_epi8(index, _mm256_set1_epi8(16));
    const __m256i index32 = _mm256_sub_epi8(index, _mm256_set1_epi8(32));
    const auto look_up = [&](const WideTables& t) __attribute__((always_inline)) {
      return _mm256_xor_si256(_mm256_xor_si256(_mm256_shuffle_epi8(t.t[0], index),
                                               _mm256_shuffle_epi8(t.t[1], index16)),
                              _mm256_shuffle_epi8(t.t[2], index32));
    };
    const __m256i sharp_s = _mm256_cmpeq_epi8(codes, sharp_s_code_);
    const __m256i pair_first = _mm256_blendv_epi8(look_up(first_), sharp_s_first_, sharp_s);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i upper = _mm256_cmpgt_epi8(zero, codes);
    const __m256i plain = _mm256_andnot_si256(_mm256_cmpeq_epi8(codes, _mm256_set1_epi8(0x7F)),
                                              _mm256_cmpgt_epi8(codes, _mm256_set1_epi8(0x1F)));
    const __m256i paired = _mm256_or_si256(
        sharp_s, _mm256_andnot_si256(
                     _mm256_cmpeq_epi8(pair_first, zero),
                     _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(kPastPairs)), codes)));
    auto handled = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(plain, _mm256_and_si256(upper, paired))));
    // Lines: each carriage return becomes a line feed, and the line feed
    // right after one (`dropped`) is taken out.
    __m256i is_cr = zero;
    std::uint32_t dropped = 0;
    if constexpr (kLines) {
      is_cr = _mm256_cmpeq_epi8(codes, _mm256_set1_epi8(textbyte::kCr));
      const auto cr = static_cast<std::uint32_t>(_mm256_movemask_epi8(is_cr)) & in_text;
      const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(
                          _mm256_cmpeq_epi8(codes, _mm256_set1_epi8(textbyte::kLf)))) &
                      in_text;
      dropped = lf & (cr << 1 | static_cast<std::uint32_t>(*after_cr));
      handled |= cr | dropped;
      // The gap closing below takes one byte out of each 8 codes' bytes.
      bool crowded = false;
      for (int i = 0; i < 4; ++i) {
        const std::uint32_t eight = (dropped >> (8 * i)) & 0xFF;
        crowded |= (eight & (eight - 1)) != 0;
      }
      if ((handled & in_text) != in_text || crowded)
        return AppendLinesByTable(to, from, from + count, table_, *after_cr);
      *after_cr = (cr >> (count - 1)) & 1;
    } else if ((handled & in_text) != in_text) {
      return narrow_.Chunk(narrow_.Chunk(to, from, 16), from + 16, count - 16);
    }
    const __m256i pair_second = _mm256_blendv_epi8(look_up(second_), sharp_s_second_, sharp_s);
    const __m256i escaped = _mm256_or_si256(_mm256_cmpeq_epi8(codes, quote_code_),
                                            _mm256_cmpeq_epi8(codes, backslash_code_));
    __m256i plain_first = _mm256_or_si256(_mm256_and_si256(escaped, _mm256_set1_epi8('\\')),
                                          _mm256_andnot_si256(escaped, codes));
    if constexpr (kLines)
      plain_first = _mm256_blendv_epi8(plain_first, _mm256_set1_epi8('\n'), is_cr);
    const __m256i first = _mm256_or_si256(_mm256_and_si256(upper, pair_first),
                                          _mm256_andnot_si256(upper, plain_first));
    const __m256i second =
        _mm256_or_si256(_mm256_and_si256(upper, pair_second), _mm256_andnot_si256(upper, codes));
    const std::uint32_t two =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(upper, escaped))) & in_text;
    // Within each 16-byte lane: the codes 0-7 and 16-23 below, 8-15 and 24-31 above.
    const __m256i below = _mm256_unpacklo_epi8(first, second);
    const __m256i above = _mm256_unpackhi_epi8(first, second);
    const auto put = [&](__m128i bytes, std::size_t i) __attribute__((always_inline)) {
      const unsigned set = (two >> (8 * i)) & 0xFF;
      const std::size_t codes_in_it = count > 8 * i ? std::min<std::size_t>(count - 8 * i, 8) : 0;
      std::size_t size = codes_in_it + static_cast<std::size_t>(__builtin_popcount(set));
      if constexpr (kLines) {
        // Where the dropped code's byte is (past the bytes when none is).
        const unsigned gone = (dropped >> (8 * i)) & 0xFF;
        const unsigned code = static_cast<unsigned>(__builtin_ctz(gone | 0x100));
        const unsigned place =
            code + static_cast<unsigned>(__builtin_popcount(set & ((1u << code) - 1)));
        bytes = _mm_shuffle_epi8(
            _mm_shuffle_epi8(
                bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kCompress.order[set]))),
            _mm_load_si128(reinterpret_cast<const __m128i*>(kClosing.order[place])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        size -= gone != 0;
      } else {
        VectorWriter::Store(to, bytes, set);
      }
      to += size;
    };
    put(_mm256_castsi256_si128(below), 0);
    put(_mm256_castsi256_si128(above), 1);
    put(_mm256_extracti128_si256(below, 1), 2);
    put(_mm256_extracti128_si256(above, 1), 3);
    return to;
  }

  VectorWriter narrow_;
  const Encoded* table_;
  WideTables first_, second_;
  __m256i quote_code_, backslash_code_;
  __m256i sharp_s_code_, sharp_s_first_, sharp_s_second_;
};

char* AppendByAvx2(char* at, const char* from, const char* end, const Encoded* table,
                   const Pairs& pairs, bool json) {
  const WideWriter writer(table, pairs, json);
  for (; end - from >= 32; from += 32) at = writer.Chunk(at, from, 32);
  // The rest: up to 15 bytes may be read past the end.
  const auto left = static_cast<std::size_t>(end - from);
  if (left > 16) return writer.Chunk(at, from, left);
  if (left > 0) {
    const VectorWriter narrow(table, pairs, json);
    return narrow.Chunk(at, from, left);
  }
  return at;
}

// Up to 31 bytes may be read past the end.
char* AppendLinesByAvx2(char* at, const char* from, const char* end, const Encoded* table,
                        const Pairs& pairs) {
  const WideWriter writer(table, pairs, false);
  bool after_cr = false;  // a run starts at a line's start
  for (; end - from >= 32; from += 32) at = writer.LinesChunk(at, from, 32, &after_cr);
  if (from < end) at = writer.LinesChunk(at, from, static_cast<std::size_t>(end - from), &after_cr);
  return at;
}

SZOTAR_TARGET_END

SZOTAR_TARGET_BEGIN("avx2,avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")

// A run of whole lines 64 codes at a time: every code from 128 on looked
// up at once in two 64-byte tables for each byte, the two bytes of each
// code interleaved, and the bytes not written (the second of a one-byte
// code, the line feed after a carriage return) squeezed out by a compress.
// A chunk holding a code of three bytes goes through the table. Reads
// nothing past the end.
class Avx512LinesWriter {
 public:
  Avx512LinesWriter(const Encoded* table, const Pairs& pairs) : table_(table) {
    // Each code's bytes by code - 128: the 48 pairs, ß, and 0 for the rest.
    alignas(64) std::uint8_t first[128] = {}, second[128] = {};
    std::memcpy(first, pairs.first, sizeof pairs.first);
    std::memcpy(second, pairs.second, sizeof pairs.second);
    first[kCwiSharpS - 128] = static_cast<std::uint8_t>(table[kCwiSharpS].bytes[0]);
    second[kCwiSharpS - 128] = static_cast<std::uint8_t>(table[kCwiSharpS].bytes[1]);
    first_low_ = _mm512_load_si512(first);
    first_high_ = _mm512_load_si512(first + 64);
    second_low_ = _mm512_load_si512(second);
    second_high_ = _mm512_load_si512(second + 64);
    alignas(64) std::uint8_t low[64], high[64];
    for (int i = 0; i < 32; ++i) {
      low[2 * i] = static_cast<std::uint8_t>(i);
      low[2 * i + 1] = static_cast<std::uint8_t>(64 + i);
      high[2 * i] = static_cast<std::uint8_t>(32 + i);
      high[2 * i + 1] = static_cast<std::uint8_t>(96 + i);
    }
    interleave_low_ = _mm512_load_si512(low);
    interleave_high_ = _mm512_load_si512(high);
  }

  // The `count` (1-64) codes at `from`; *after_cr as in WideWriter.
  __attribute__((always_inline)) char* Chunk(char* to, const char* from, std::size_t count,
                                             bool* after_cr) const {
    const __mmask64 in = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(count));
    const __m512i codes = _mm512_maskz_loadu_epi8(in, from);
    const __mmask64 upper = _mm512_movepi8_mask(codes) & in;
    // The table's index is the code's low 7 bits, its top bit 128 on.
    const __m512i pair_first = _mm512_permutex2var_epi8(first_low_, codes, first_high_);
    const __m512i pair_second = _mm512_permutex2var_epi8(second_low_, codes, second_high_);
    const __mmask64 paired = _mm512_test_epi8_mask(pair_first, pair_first);
    const __mmask64 plain = _mm512_cmpgt_epi8_mask(codes, _mm512_set1_epi8(0x1F)) &
                            _mm512_cmpneq_epi8_mask(codes, _mm512_set1_epi8(0x7F));
    const __mmask64 cr = _mm512_cmpeq_epi8_mask(codes, _mm512_set1_epi8(textbyte::kCr)) & in;
    const __mmask64 lf = _mm512_cmpeq_epi8_mask(codes, _mm512_set1_epi8(textbyte::kLf)) & in;
    const __mmask64 dropped = lf & (cr << 1 | static_cast<__mmask64>(*after_cr));
    const __mmask64 handled = plain | (upper & paired) | cr | dropped;
    if ((handled & in) != in) return AppendLinesByTable(to, from, from + count, table_, *after_cr);
    *after_cr = (cr >> (count - 1)) & 1;
    __m512i first = _mm512_mask_blend_epi8(upper, codes, pair_first);
    first = _mm512_mask_blend_epi8(cr, first, _mm512_set1_epi8('\n'));
    const __mmask64 kept_first = in & ~dropped;
    constexpr std::uint64_t kEven = 0x5555555555555555, kOdd = 0xAAAAAAAAAAAAAAAA;
    const auto put = [&](__m512i order, std::uint32_t firsts, std::uint32_t seconds)
        __attribute__((always_inline)) {
      const __mmask64 keep = _pdep_u64(firsts, kEven) | _pdep_u64(seconds, kOdd);
      _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(
                                  keep, _mm512_permutex2var_epi8(first, order, pair_second)));
      to += _mm_popcnt_u64(keep);
    };
    put(interleave_low_, static_cast<std::uint32_t>(kept_first), static_cast<std::uint32_t>(upper));
    if (count > 32)
      put(interleave_high_, static_cast<std::uint32_t>(kept_first >> 32),
          static_cast<std::uint32_t>(upper >> 32));
    return to;
  }

 private:
  const Encoded* table_;
  __m512i first_low_, first_high_, second_low_, second_high_;
  __m512i interleave_low_, interleave_high_;
};

// Writes up to 127 bytes past what it writes.
char* AppendLinesByAvx512(char* at, const char* from, const char* end, const Encoded* table,
                          const Pairs& pairs) {
  const Avx512LinesWriter writer(table, pairs);
  bool after_cr = false;  // a run starts at a line's start
  for (; end - from >= 64; from += 64) at = writer.Chunk(at, from, 64, &after_cr);
  if (from < end) at = writer.Chunk(at, from, static_cast<std::size_t>(end - from), &after_cr);
  return at;
}

SZOTAR_TARGET_END

#endif

}  // namespace

Utf8Writer::Vectors Utf8Writer::Widest() {
#if SZOTAR_CWI_VECTOR
  if (HaveAvx512()) return Vectors::kAvx512;
  if (HaveAvx2()) return Vectors::kAvx2;
  if (HaveSsse3()) return Vectors::kSsse3;
#endif
  return Vectors::kNone;
}

Utf8Writer::Utf8Writer(bool json, Vectors most)
    : json_(json), vectors_(std::min(most, Widest())), table_{}, pairs_{} {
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
  // Each of the three 16-code tables XORed with the one before it: the
  // lookup XORs the three shuffles, each of which answers for the codes of
  // its own table and those after.
  for (std::size_t i = 0; i < sizeof pairs_.first; ++i) {
    const bool after_first = i >= 16;
    pairs_.chained_first[i] = pairs_.first[i] ^ (after_first ? pairs_.first[i - 16] : 0);
    pairs_.chained_second[i] = pairs_.second[i] ^ (after_first ? pairs_.second[i - 16] : 0);
  }
}

void Utf8Writer::AppendLines(ByteBuffer& out, std::string_view lines) const {
#if SZOTAR_CWI_VECTOR
  if (vectors_ >= Vectors::kAvx2 && !json_) {
    // At most 3 bytes a code, and the last vector stores' reach past them.
    char* at = out.Extend(3 * lines.size() + 129);
    const char* const end = lines.data() + lines.size();
    if (vectors_ == Vectors::kAvx512)
      at = AppendLinesByAvx512(at, lines.data(), end, table_.data(), pairs_);
    else
      at = AppendLinesByAvx2(at, lines.data(), end, table_.data(), pairs_);
    *at = '\n';
    out.Advance(at + 1);
    return;
  }
#endif
  // Elsewhere line by line.
  for (;;) {
    const std::size_t cr = lines.find(textbyte::kCr);
    Append(out, lines.substr(0, cr), '\n');
    if (cr == std::string_view::npos) return;
    lines.remove_prefix(cr + 1);
    if (lines.starts_with(textbyte::kLf)) lines.remove_prefix(1);
  }
}

void Utf8Writer::Append(ByteBuffer& out, std::string_view cwi, char last) const {
  // At most 3 bytes a code, and a vector path's two 16-byte stores past
  // the last one.
  char* at = out.Extend(3 * cwi.size() + 33);
  const char* const from = cwi.data();
  const char* const end = from + cwi.size();
#if SZOTAR_CWI_VECTOR
  if (vectors_ >= Vectors::kAvx2)
    at = AppendByAvx2(at, from, end, table_.data(), pairs_, json_);
  else if (vectors_ == Vectors::kSsse3)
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
