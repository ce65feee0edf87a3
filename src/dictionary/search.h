// The one search of the dictionaries, for the screens and the command line
// alike. A search takes
// - a list of dictionary folders, each holding the 52 files a01.txt ...
//   z02.txt, searched in that order, folder after folder;
// - a set of patterns, each a LineMatcher with its own options (the query
//   under -i/-a/-w, a word's stem as a whole word, a variant of the query):
//   a line matches when any of them matches, and the hit names the first
//   one that does;
// - a sink, which makes something of the hits (draws them, prints them,
//   counts them);
// and runs on the calling thread or on several. Memory stays bounded
// whatever the size of the dictionaries: a piece of a file at a time on
// each thread, and a few pieces' results waiting to be handed over.
//
// Each search opens each folder once, at its start, and every file relative
// to that: a folder exchanged by an import while the search runs is read as
// it was when the search began.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/block_search.h"
#include "dictionary/byte_buffer.h"
#include "dictionary/hit_rank.h"
#include "dictionary/line_search.h"
#include "dictionary/match_rule.h"
#include "files/file_error.h"

namespace szotar {

// A sink's note of one hit it put in PieceResult::bytes.
struct HitMark {
  std::uint32_t end;        // where its bytes end
  std::uint32_t number_at;  // where its line number goes in them (or `end`)
  std::uint32_t line;       // SearchHit::line
  HitClass rank;
};

// What the search found in one piece of a file (whole lines of it) and
// what the sink made of its hits.
struct PieceResult {
  int dictionary = 0;
  int file = 0;
  std::int64_t first_line = 1;  // the number in its file of the piece's first line (when counted)
  std::int64_t lines = 0;       // lines in the piece (when counted)
  std::int64_t hits = 0;        // matching lines in the piece, found by the search
  ByteBuffer bytes;             // the sink's own
  std::vector<HitMark> marks;   // the sink's own
  // The sink's own, for what it makes of the run (OnRun): a string, so that
  // the sink builds it in place rather than in a buffer of each thread's.
  std::string beside;
  void Clear() {
    hits = lines = 0;
    bytes.Clear();
    marks.clear();
    beside.clear();
  }
};

// What a search hands its hits to.
class SearchSink {
 public:
  virtual ~SearchSink() = default;
  // The matching lines of a piece, in order, a batch at a time (a dense
  // search finds one on nearly every line). With one thread it is called on
  // the calling thread, and an index ends the search right after that hit
  // of the batch (the rest of it never was); nothing goes on. With several
  // it is called on any of them, for several pieces at once: it may then
  // only write to `out` (and read what no thread changes), and an index
  // ends the search once the piece is handed over. Never called when the
  // search only counts.
  virtual std::optional<std::size_t> OnHits(std::span<const SearchHit> hits, PieceResult& out) = 0;
  // Each piece's lines (a run of whole lines, as text_file.h reads them),
  // before its hits, on the thread that searches it and under OnHits'
  // rules: for a sink that weighs every line, not only the matching ones.
  virtual void OnRun(std::string_view run, int dictionary, int file, PieceResult& out) {
    (void)run, (void)dictionary, (void)file, (void)out;
  }
  // Each piece that holds lines, on the calling thread, in file order,
  // after its hits; true ends the search. The sink may keep `out`'s
  // buffers' contents no longer than the call.
  virtual bool OnPiece(PieceResult& out) = 0;
};

// How much of a file one piece is: large enough that handing pieces
// between threads costs little beside searching them, small enough that
// the pieces in flight stay a few MB.
inline constexpr std::size_t kPieceSize = 256 * 1024;
// The screens' piece: their count-only search shows the total after each.
inline constexpr std::size_t kScanBlockSize = 128 * 1024;
// The fewest pieces that go ahead when their outputs are large.
inline constexpr std::size_t kFewestInFlight = 2;

// How a search reads its pieces (SearchSettings::reads).
enum class PieceReads { kCopied, kFast };
// No file is mapped.
inline constexpr std::int64_t kNeverMapped = INT64_MAX;
// What the command line maps: nothing. Searching the pages of a mapping in
// place cost more here than copying them piece by piece (one thread over
// 60 MB files: 392 ms mapped, 251 ms copied; smaller files lose too), so
// the mapped reads stay for a caller that asks for them.
inline constexpr std::int64_t kMappedFilesFrom = kNeverMapped;

struct SearchSettings {
  // 1: everything on the calling thread, one file open at a time and
  // nothing read ahead. More: that many threads read and search pieces while
  // the calling thread hands them over. 0: as many as the bytes to read
  // make worth it (ThreadsForBytes).
  int threads = 1;
  bool count_only = false;   // only PieceResult::hits: no OnHits
  bool locate = false;       // fill SearchHit::match
  bool count_lines = false;  // fill SearchHit::line, PieceResult::lines and first_line
  std::size_t piece_size = kPieceSize;
  // kCopied: each piece read once with pread, as the screens want. kFast,
  // the command line's: with one thread, files of map_files_from bytes and
  // more are searched mapped (MappedFile) rather than copied piece by
  // piece, and the pieces copied are read without looking for a Ctrl-Z
  // first; the search stops at one, and that piece is read again by the
  // reader's whole rule.
  PieceReads reads = PieceReads::kCopied;
  std::int64_t map_files_from = kMappedFilesFrom;  // kNeverMapped: none
  // With several threads: how many pieces may be read ahead of the one
  // handed over; 0: four a thread. Their results are what the search holds.
  std::size_t pieces_in_flight = 0;
  // When not 0, fewer go ahead when their outputs are large: as many as
  // this many bytes of the largest output seen so far hold (at least
  // kFewestInFlight). A rare word's pieces, with almost no output, all go.
  std::size_t output_budget = 0;
};

// What a search did.
struct ScanSummary {
  std::int64_t hits = 0;           // matching lines found (up to a stop)
  bool read_any_line = false;      // at least one line in some file
  bool last_line_was_hit = false;  // the last line read matched
  bool stopped = false;            // the sink ended the search
  // The failed file operation that ended the search, after the pieces of
  // the files before it were handed over; its path names the file.
  std::optional<FileFailure> failure;
};

// Searches `dictionaries` for lines that match any of `patterns` (at least
// one) and hands them to `sink`.
ScanSummary Search(std::span<const std::filesystem::path> dictionaries,
                   std::span<const LineMatcher> patterns, const SearchSettings& settings,
                   SearchSink& sink);

// The threads worth using on this many bytes: one for a dictionary the size
// of the bundled one, more as it grows, at most DefaultScanThreads().
int ThreadsForBytes(std::int64_t bytes);

// The most threads a search uses unless told: the processors this program
// may run on, at most 12 (more do not help: the search then waits for
// memory).
int DefaultScanThreads();

// The line ends (carriage returns) in [from, to).
std::int64_t CountLineEnds(const char* from, const char* to);

}  // namespace szotar
