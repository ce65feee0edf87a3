// The dictionary's words nearest to a query that found nothing: German
// headwords and Hungarian meanings within two edits (Damerau: a swapped
// pair of letters is one edit), met one line at a time, keeping only the
// best few, so that memory stays small at any dictionary size.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/match_rule.h"
#include "dictionary/stretch_filter.h"

namespace szotar {

// Edits from `a` to `b` (insert, delete, replace, swap of neighbours),
// or `limit` + 1 when there are more than `limit`.
int EditDistance(std::string_view a, std::string_view b, int limit);

// Whether `b` is `a` with only swapped neighbours and doubled or undoubled
// letters, `edits` of them: the typist's slips, tried before other edits.
bool IsSlip(std::string_view a, std::string_view b, int edits);

// A word as the nearest words are compared: folded as `fold` says, its
// first letter in capitals.
std::string NormalWord(std::string_view word, const ByteFold& fold);

// A line that holds a near word, kept while the digests are taken.
struct NearLine {
  int dictionary = 0, file = 0;
  std::int64_t number = 0;  // in its file, from 1 (when the pieces' lines were counted)
  std::string text;         // its first 255 characters
};

// Where the piece of a digest lies.
struct DigestPlace {
  int dictionary = 0, file = 0;
  std::int64_t first_line = 1;  // the number of its first line (when counted)
};

class NearestWords {
 public:
  // `query`: CWI-2. The folding of -i and -a (as `options` say) is applied
  // to the query and to every word first; the first letter's case never
  // counts, as in every search.
  explicit NearestWords(std::string_view query, const MatchOptions& options = {},
                        std::size_t wanted = 3);

  // One line of the dictionary: its headword and its meanings are weighed.
  void OfferLine(std::string_view line);
  // A word met in one line.
  void Offer(std::string_view word);

  // OfferLine in two halves, so that the costly one runs on the search's
  // threads: DigestLine (thread-safe) appends the line's words within two
  // edits to `digest` and says whether there were any; TakeDigest, on one
  // thread, offers them.
  // A digest names each line with a near word: its place in the run
  // (`index`, from 0) and its text, kept with the words' candidates.
  bool DigestLine(std::string_view line, std::string& digest, std::uint32_t index = 0) const;
  // DigestLine for each line of a run of whole lines (text_file.h), into
  // one digest.
  void DigestRun(std::string_view run, std::string& digest) const;
  // The digests in file order, each with its piece's place.
  void TakeDigest(std::string_view digest, const DigestPlace& place = {});

  // The lines of `words` (some of Best's) that hold one of them as their
  // headword or a meaning, each once, in file order; none when they were
  // not all kept: more than a few MB of them, or a word dropped among the
  // worst candidates that may have come back.
  std::optional<std::vector<NearLine>> LinesOf(std::span<const std::string> words) const;

  // The form a word is compared in (folded, first letter in capitals).
  std::string Normal(std::string_view word) const;

  // At most `wanted` words, as first met, nearest first. Ties: a slip before other edits,
  // then the query's first letter, then the word with more lines, then
  // alphabetical (by CWI-2 code).
  std::vector<std::string> Best() const;

 private:
  struct Candidate {
    int distance;
    bool slip;
    bool same_first;
    std::int64_t lines;
    std::string shown;  // as first met
    // Its lines, by their order among the lines taken.
    std::vector<std::pair<std::uint64_t, NearLine>> kept;
  };
  bool Better(const std::string& a, const std::string& b) const;
  // The word's distance from the query when it is within `bound`, else
  // `bound` + 1; the word as met, folded and raised as it is read.
  int Distance(std::string_view word, int bound) const;
  // The largest distance a thread's digest still needs: one once a word one
  // edit away is taken, since every word two away is then dropped by
  // TakeDigest. Lowered only on taking: a run read again for a Ctrl-Z is
  // digested anew, and a word met behind the Ctrl-Z must not count.
  int DigestBound() const { return digest_bound_.load(std::memory_order_relaxed); }
  // Returns the candidate taken, if it was.
  Candidate* Take(std::string_view word, const std::string& normal, int distance);
  void Keep(Candidate& candidate, std::uint64_t order, const NearLine& line);
  template <class Each>
  void EachWord(std::string_view line, Each&& each) const;
  // DigestLine once the line is known to be worth it.
  void DigestWords(std::string_view line, std::string& digest, std::uint32_t index) const;
  // Whether the line may hold a word within two edits: some stretch of it as
  // long as the shortest such word with at most two bytes the query lacks.
  // Most lines fail this for a query of several letters, before they are
  // split into their words.
  bool MayHoldNearWord(std::string_view line) const;

  ByteFold fold_;
  bool folds_;
  std::string query_;  // normal form
  std::size_t wanted_;
  int bound_ = 2;  // the largest distance still worth keeping
  std::map<std::string, Candidate> candidates_;
  std::uint64_t pieces_taken_ = 0;  // the digests taken, for the lines' order
  std::size_t kept_bytes_ = 0;      // of the candidates' lines
  bool lines_lost_ = false;         // some line of a candidate was not kept
  // The query's letters for the quick test: each byte's slot (0: none),
  // and how often each slot's letter is in the query.
  std::array<std::uint8_t, 256> slot_{};
  std::array<std::uint8_t, 33> counts_{};
  bool quick_test_ = true;  // off for a query of more than 32 letters
  // A byte of a line that may stand for one of the query's letters, in the
  // middle of a word or, raised, at its start.
  std::array<bool, 256> known_{};
  // For the bit-parallel distance (a query of at most 64 bytes): the
  // positions in the query of each byte.
  std::array<std::uint64_t, 256> positions_{};
  mutable std::atomic<int> digest_bound_{2};
  // The lines that may hold a word near the query, a run at a time.
  std::optional<StretchFilter> stretches_;
};

}  // namespace szotar
