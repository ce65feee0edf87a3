// The block search's inner loop, written once over a `Probe` that finds the
// line ends and the query's candidates in a 64-byte chunk. block_search.cpp
// compiles it with SSE2 and block_search_avx2.cpp with AVX2; each includes
// it after its standard headers and target setting, and everything here has
// internal linkage, so the two compilations never mix.
//
// A Probe has a constructor Probe(const Needle&) and
//   Mask Candidates(const char* at) const: the places where an occurrence
//     of the query may start, by the bytes it compares: the first (either
//     form's), the second and the last byte for a plain needle (ProbeBytes),
//     three chosen places through the fold for a folded one; never 0 when
//     the chunk holds a Ctrl-Z, which ends the search (its bits may then
//     stand for it);
//   static Mask Equal(const char* at, char byte).
// Both may read 63 + the query's length bytes from `at`. For a query of up
// to three bytes the candidates are the occurrences.

namespace szotar::block_detail {
namespace {

// One bit per byte of a 64-byte chunk, lowest bit first.
using Mask = std::uint64_t;
constexpr std::size_t kChunk = 64;

// What a Probe compares, each byte broadcast into a vector by `Splat`: the
// Probes of both compilations derive from it.
template <auto Splat>
struct ProbeBytes {
  using V = decltype(Splat(char{}));
  explicit ProbeBytes(const Needle& needle)
      : ProbeBytes(needle.query.front(), needle.capitalised.front(),
                   needle.query.size() > 1 ? needle.query[1] : needle.query.front(),
                   needle.query.back(), needle.query.size() - 1) {}
  ProbeBytes(char first, char other_first, char second, char last, std::size_t distance_in)
      : f(Splat(first)),
        o(Splat(other_first)),
        s(Splat(second)),
        l(Splat(last)),
        z(Splat(textbyte::kCtrlZ)),
        two_firsts(first != other_first),
        distance(distance_in) {}
  V f, o, s, l, z;
  bool two_firsts;
  std::size_t distance;
};

inline int LowestBit(Mask mask) { return __builtin_ctzll(mask); }
// The bits of a chunk's first `left` bytes (all of them from 64 on).
template <class Size>
inline Mask Below(Size left) {
  return left >= static_cast<Size>(kChunk) ? ~Mask{0} : (Mask{1} << left) - 1;
}
inline int HighestBit(Mask mask) { return 63 - __builtin_clzll(mask); }

// The start of the line after the carriage return at `cr`: one line feed
// right after it belongs to the line end.
inline const char* AfterLineEnd(const char* cr, const char* end) {
  const char* next = cr + 1;
  return next < end && *next == textbyte::kLf ? next + 1 : next;
}

// Whether the folded needle starts at `at`, every byte read through the fold.
inline bool FoldedMatchAt(const char* at, const Needle& needle) {
  const auto folded = [&](std::size_t k) {
    return static_cast<char>(needle.fold[static_cast<unsigned char>(at[k])]);
  };
  const char first = folded(0);
  if (first != needle.query.front() && first != needle.capitalised.front()) return false;
  for (std::size_t k = 1; k < needle.query.size(); ++k)
    if (folded(k) != needle.query[k]) return false;
  return true;
}

template <class Probe>
class Kernel {
 public:
  explicit Kernel(const Needle& needle) : needle_(needle), probe_(needle) {}

  RunEnd Scan(std::string_view run, LineBatch& batch) const {
    const char* const end = run.data() + run.size();
    const auto hand_over = [&](const char* line, const char* line_end) {
      std::string_view tested(line, static_cast<std::size_t>(line_end - line));
      if (tested.size() > kMaxLineLength) {
        if (!FirstPartMatches(tested, needle_)) return false;
        tested = tested.substr(0, kMaxLineLength);
      }
      return batch.Add({.text = tested, .pattern = 0, .match = {}});
    };
    return Walk(
        run,
        [&](const char* p, Mask hits, Mask line_ends, const char* line) {
          // The chunk's line ends in order up to its last hit, each line
          // starting after the one before: where a query hits most lines,
          // that is as many steps as hits, and none of them a guess whether
          // a hit's line began in an earlier chunk.
          // (2 << 63 is 0, so that the mask is then all ones.)
          Mask ends = line_ends & ((Mask{2} << HighestBit(hits)) - 1);
          for (; ends != 0; ends &= ends - 1) {
            const int j = LowestBit(ends);
            if ((hits >> j) & 1) {
              if (hand_over(line, p + j)) return true;
            }
            line = AfterLineEnd(p + j, end);
          }
          return false;
        },
        [&](const char* line) { return hand_over(line, end); });
  }

  // Counting needs no line starts, only the carry of the walk below, so it
  // has a loop of its own without calls in the usual chunk: the vector
  // constants stay in registers. Offsets from the run's start rather than
  // pointers, so that "no carriage return yet" can be -1. kRunHoldsCtrlZ
  // for a run with a Ctrl-Z.
  std::int64_t Count(std::string_view run) const {
    const std::size_t m = needle_.query.size();
    const bool first_may_be_line_feed =
        needle_.query.front() == textbyte::kLf || needle_.capitalised.front() == textbyte::kLf;
    const char* const begin = run.data();
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(run.size());
    // The last carriage return seen before the chunk: the open line starts
    // after it, or later when chunks without candidates were passed over.
    std::ptrdiff_t last_cr = -1;
    std::int64_t hits_seen = 0;
    Mask open_line_matches = 0;
    const auto chunk = [&](std::ptrdiff_t at, Mask found, std::ptrdiff_t left) {
      const char* const p = begin + at;
      Mask line_ends = Probe::Equal(p, textbyte::kCr);
      if (left < static_cast<std::ptrdiff_t>(kChunk)) line_ends &= (Mask{1} << left) - 1;
      if (first_may_be_line_feed) {  // a line feed right after a carriage return ends a line
        const Mask after_cr = line_ends << 1 | static_cast<Mask>(at > 0 && p[-1] == textbyte::kCr);
        found &= ~(after_cr & Probe::Equal(p, textbyte::kLf));
      }
      Mask sum;
      const bool carry_from_found = __builtin_add_overflow(~line_ends, found, &sum);
      const bool carry_from_open = __builtin_add_overflow(sum, open_line_matches, &sum);
      const Mask hits = sum & line_ends;
      hits_seen += __builtin_popcountll(hits);
      // Only the first line ending here can have begun long before the chunk.
      if (at - last_cr > static_cast<std::ptrdiff_t>(kMaxLineLength - kChunk) && hits != 0)
          [[unlikely]] {
        const int j = LowestBit(hits);
        if ((line_ends & ((Mask{1} << j) - 1)) == 0) {  // it began before the chunk
          last_cr = LastCrBefore(begin, at, last_cr);
          if (LongLineMisses(begin, size, last_cr, at + j)) --hits_seen;
        }
      }
      // Without a branch: whether a chunk holds a line end is a toss-up.
      const std::ptrdiff_t top_line_end = at + HighestBit(line_ends | 1);
      const std::ptrdiff_t keep = -static_cast<std::ptrdiff_t>(line_ends == 0);
      last_cr = (top_line_end & ~keep) | (last_cr & keep);
      open_line_matches = static_cast<Mask>(carry_from_found | carry_from_open);
    };
    // A copy whose address is never taken, so that its vectors stay in
    // registers across the calls.
    const Probe probe = probe_;
    std::ptrdiff_t at = 0;
    // Chunks whose every candidate fits in the run.
    const std::ptrdiff_t whole_end = size - static_cast<std::ptrdiff_t>(kChunk - 1 + m);
    while (at <= whole_end) {
      Mask found = probe.Candidates(begin + at);
      if ((found | open_line_matches) == 0) {
        // The usual case for a rare query, in a loop of its own.
        const Quiet next = PassQuietChunks(probe, begin, at, whole_end);
        at = next.at;
        found = next.found;
        if (at > whole_end) break;
      }
      if (found != 0 && Probe::Equal(begin + at, textbyte::kCtrlZ) != 0) return kRunHoldsCtrlZ;
      found = Verified(begin + at, found);
      chunk(at, found, size - at);
      at += kChunk;
    }
    // The rest, where an occurrence must end inside the run.
    for (; at < size; at += kChunk) {
      const std::ptrdiff_t left = size - at;
      Mask found = probe.Candidates(begin + at);
      if (found != 0 && (Probe::Equal(begin + at, textbyte::kCtrlZ) & Below(left)) != 0)
        return kRunHoldsCtrlZ;
      const std::ptrdiff_t fit = left >= static_cast<std::ptrdiff_t>(m) ? left - m + 1 : 0;
      if (fit < static_cast<std::ptrdiff_t>(kChunk)) found &= (Mask{1} << fit) - 1;
      found = Verified(begin + at, found);
      chunk(at, found, left);
    }
    if (open_line_matches != 0) {  // the last line has no line end and holds an occurrence
      if (!LongLineMisses(begin, size, LastCrBefore(begin, size, last_cr), size)) ++hits_seen;
    }
    return hits_seen;
  }

 private:
  // Each chunk gives two masks: the line ends (carriage returns) and the
  // occurrences. Adding the occurrences to the complement of the line ends
  // carries a 1 from each occurrence through the rest of its line into the
  // line end: the line ends that come out set are those of the lines that
  // hold an occurrence, with no loop over the lines that do not. The carry
  // out of the chunk's top says that the line still open holds one.
  // `on_hits(p, hits, line_ends, line)` gets each chunk's set line ends,
  // with `line` the start of the line open at p; `on_last(line)` the run's
  // last line when it has no line end and holds an occurrence. Either
  // returns true to end the walk. A line longer than 255 characters may be
  // reported for an occurrence past its first 255: the callers test those
  // again.
  template <class OnHits, class OnLast>
  RunEnd Walk(std::string_view run, OnHits&& on_hits, OnLast&& on_last) const {
    const std::size_t m = needle_.query.size();
    const bool first_may_be_line_feed =
        needle_.query.front() == textbyte::kLf || needle_.capitalised.front() == textbyte::kLf;
    const char* const begin = run.data();
    const char* const end = begin + run.size();
    const char* line = begin;  // the start of the line open at p, unless stale
    bool stale = false;        // chunks without occurrences were passed over since
    bool open_line_matches = false;
    for (const char* p = begin; p < end; p += kChunk) {
      // The usual case for a rare query, chunks without a candidate, is
      // passed over in a loop of its own (ordered so that the dense case
      // leaves it on its first, well predicted, test).
      Mask found;
      while ((found = probe_.Candidates(p)) == 0 && !open_line_matches && p + kChunk + m <= end) {
        p += kChunk;
        stale = true;
      }
      const std::size_t left = static_cast<std::size_t>(end - p);
      if (found != 0 && (Probe::Equal(p, textbyte::kCtrlZ) & Below(left)) != 0)
        return RunEnd::kCtrlZ;
      // An occurrence must fit in the run: the bytes past its end are not ours.
      const std::size_t fit = left >= m ? left - m + 1 : 0;
      if (fit < kChunk) found &= (Mask{1} << fit) - 1;
      // The bytes the probe compared agree; the rest must too.
      found = Verified(p, found);
      if (found == 0 && !open_line_matches) {
        stale = true;
        continue;
      }
      Mask line_ends = Probe::Equal(p, textbyte::kCr);
      if (left < kChunk) line_ends &= (Mask{1} << left) - 1;
      if (stale) {
        if (const void* cr = memrchr(line, textbyte::kCr, static_cast<std::size_t>(p - line)))
          line = AfterLineEnd(static_cast<const char*>(cr), end);
        stale = false;
      }
      if (first_may_be_line_feed) {  // a line feed right after a carriage return ends a line
        const Mask after_cr =
            line_ends << 1 | static_cast<Mask>(p > begin && p[-1] == textbyte::kCr);
        found &= ~(after_cr & Probe::Equal(p, textbyte::kLf));
      }
      Mask sum;
      const bool carry_from_found = __builtin_add_overflow(~line_ends, found, &sum);
      const bool carry_from_open =
          __builtin_add_overflow(sum, static_cast<Mask>(open_line_matches), &sum);
      const bool carry_out = carry_from_found || carry_from_open;
      const Mask hits = sum & line_ends;
      if (hits != 0 && on_hits(p, hits, line_ends, line)) return RunEnd::kStopped;
      if (line_ends != 0) line = AfterLineEnd(p + HighestBit(line_ends), end);
      open_line_matches = carry_out;
    }
    return open_line_matches && on_last(line) ? RunEnd::kStopped : RunEnd::kWhole;
  }

  // The candidates whose other bytes agree too: a query of up to three
  // bytes has none left to compare.
  Mask Verified(const char* p, Mask found) const {
    const std::size_t m = needle_.query.size();
    if (m <= 3) return found;
    for (Mask rest = found; rest != 0; rest &= rest - 1) {
      const int i = LowestBit(rest);
      const bool same = needle_.fold != nullptr
                            ? FoldedMatchAt(p + i, needle_)
                            : std::memcmp(p + i + 2, needle_.query.data() + 2, m - 3) == 0;
      if (!same) found &= ~(Mask{1} << i);
    }
    return found;
  }

  // The first chunk after `at` with a candidate, or the first past
  // `whole_end`. Out of line, with few values live, so that the probe's
  // settings stay in registers.
  struct Quiet {
    std::ptrdiff_t at;
    Mask found;
  };
  [[gnu::noinline]] static Quiet PassQuietChunks(const Probe& probe_in, const char* begin,
                                                 std::ptrdiff_t at, std::ptrdiff_t whole_end) {
    const Probe probe = probe_in;
    Mask found = 0;
    do at += kChunk;
    while (at <= whole_end && (found = probe.Candidates(begin + at)) == 0);
    return {at, found};
  }

  // The last carriage return before offset `at`, given one before it (or
  // -1) that may be out of date. Values, not references, keep the loop's
  // variables in registers.
  [[gnu::noinline]] static std::ptrdiff_t LastCrBefore(const char* begin, std::ptrdiff_t at,
                                                       std::ptrdiff_t last_cr) {
    const std::ptrdiff_t from = last_cr + 1;
    const void* cr = memrchr(begin + from, textbyte::kCr, static_cast<std::size_t>(at - from));
    return cr == nullptr ? last_cr : static_cast<const char*>(cr) - begin;
  }

  // Whether the line after the carriage return at `last_cr` (or the run's
  // first), ending at `line_end`, is longer than 255 characters and holds no
  // occurrence in its first 255.
  [[gnu::noinline]] bool LongLineMisses(const char* begin, std::ptrdiff_t size,
                                        std::ptrdiff_t last_cr, std::ptrdiff_t line_end) const {
    const char* const start = last_cr < 0 ? begin : AfterLineEnd(begin + last_cr, begin + size);
    const std::string_view whole(start, static_cast<std::size_t>(begin + line_end - start));
    return whole.size() > kMaxLineLength && !FirstPartMatches(whole, needle_);
  }

  Needle needle_;
  Probe probe_;
};

}  // namespace
}  // namespace szotar::block_detail
