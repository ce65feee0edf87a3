// The dictionary scan for the command line, on several threads: the 52
// files are cut into pieces of whole lines, workers search the pieces and
// build their output, and the calling thread hands the outputs over in file
// order, so what comes out is the same as from one thread. Memory stays
// bounded: a few pieces are in flight at a time. Files that are not plain
// files (a FIFO, a device, a missing file) are read by the calling thread in
// their turn, with the program's text reader, and nothing after them is
// opened before they are done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/byte_buffer.h"
#include "dictionary/dictionary.h"
#include "dictionary/hit_rank.h"

namespace szotar {

// One hit in a piece's output.
struct HitMark {
  std::uint32_t end;        // where its bytes end in PieceOutput::bytes
  std::uint32_t number_at;  // where its line number goes in them (or `end`)
  std::uint32_t line;       // its line in the piece, from 0 (when lines are counted)
  HitClass rank;
};

// What a worker makes of one piece.
struct PieceOutput {
  int file = 0;                 // 0-51
  std::int64_t first_line = 1;  // the number in its file of the piece's first line
  std::int64_t lines = 0;       // lines in the piece (when counted)
  std::int64_t hits = 0;
  ByteBuffer bytes;
  std::vector<HitMark> marks;
  void Clear() {
    hits = lines = 0;
    bytes.Clear();
    marks.clear();
  }
};

// Whole lines of one file, followed by kReadSlack readable bytes.
struct Piece {
  int file;
  std::string_view run;
};

// What a scan does with its pieces. Plain callbacks rather than virtual
// functions: the sanitizers' check of a virtual call needs a free file
// handle, and the scan must run without one.
struct PieceWork {
  // On any thread, for any piece: fills `out` (cleared). The string is the
  // thread's own scratch space.
  std::function<void(const Piece& piece, PieceOutput& out, std::string& scratch)> process;
  // On the calling thread, in file order; true ends the scan.
  std::function<bool(PieceOutput& out)> deliver;
};

// Large enough that handing pieces between threads costs little beside
// searching them, small enough that the pieces in flight stay a few MB.
inline constexpr std::size_t kPieceSize = 256 * 1024;

struct PieceScanSettings {
  int threads = 1;
  bool count_lines = false;  // fill PieceOutput::lines and first_line
  std::size_t piece_size = kPieceSize;
  // How many pieces may be read ahead of the one handed over; 0: four a
  // thread. Their outputs are what the scan holds in memory.
  std::size_t pieces_in_flight = 0;
  // When not 0, fewer go ahead when their outputs are large: as many as
  // this many bytes of the largest output seen so far hold (at least
  // kFewestInFlight). A rare word's pieces, with almost no output, all go.
  std::size_t output_budget = 0;
};

inline constexpr std::size_t kFewestInFlight = 2;

// Scans the 52 files of `dir`. A file failure is thrown as a FileFailure
// once the pieces before it have been handed over.
void ScanInPieces(const std::filesystem::path& dir, const PieceScanSettings& settings,
                  const PieceWork& work);

// The line ends (carriage returns) in [from, to).
std::int64_t CountLineEnds(const char* from, const char* to);

// The threads a scan uses unless told: the processors this program may
// run on, at most 12 (more do not help: the scan then waits for memory).
int DefaultScanThreads();

}  // namespace szotar
