// The parts of a search (search.h) that its one-thread loop and its
// threaded scan share: the folders opened at the start, the buffers a piece
// is read into, and what a thread makes of one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dictionary/pattern_set.h"
#include "dictionary/search.h"
#include "files/text_file.h"

namespace szotar::search_detail {

// The folders of a search, each opened once at its start. A folder that
// cannot be opened keeps the reason, which the open of its first file
// reports, as that open would have failed the same way.
class Folders {
 public:
  explicit Folders(std::span<const std::filesystem::path> paths);
  ~Folders();
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  int size() const { return static_cast<int>(paths_.size()); }
  const std::filesystem::path& path(int folder) const {
    return paths_[static_cast<std::size_t>(folder)];
  }
  // Opens one of its files (OpenTextFile): 0 or the reason.
  int Open(int folder, int file, int* fd, std::int64_t* size) const;
  // The bytes of every file that is there: what a search would read.
  std::int64_t Bytes() const;

 private:
  std::vector<std::filesystem::path> paths_;
  std::vector<int> fds_;  // or minus the reason
};

// A buffer for pieces of `piece_size`, aligned as LineRanges wants, with
// the block search's slack after it.
struct FreeBytes {
  void operator()(char* bytes) const;
};
using PieceBuffer = std::unique_ptr<char[], FreeBytes>;
PieceBuffer MakePieceBuffer(std::size_t piece_size);

// What a piece's lines gave, beside its PieceResult.
struct PieceFacts {
  bool any_line = false;           // the run held a line
  bool last_line_was_hit = false;  // its last line matched
  bool stopped = false;            // the sink said kStop
  bool holds_ctrl_z = false;       // a mapped run held a Ctrl-Z: to be read again
};

// An open file of a search, and its mapping when the search maps files.
struct PieceSource {
  int folder = 0, file = 0;
  int fd = -1;
  std::int64_t size = 0;
  const MappedFile* mapped = nullptr;
};

// Searches one piece's run and fills `out` (cleared first), handing the
// hits to the sink unless only counting.
PieceFacts ProcessRun(std::string_view run, int folder, int file, const PatternSet& patterns,
                      const SearchSettings& settings, SearchSink& sink,
                      PatternSet::Scratch& scratch, PieceResult& out);

// Reads the piece [begin, end) of `source` and searches it (ProcessRun)
// as settings.reads says: straight from the mapping where it can, else,
// and again when the mapped bytes held a Ctrl-Z or the file shrank under
// them, through pread into `buffer` (a PieceBuffer), a second time by the
// reader's whole rule when the first held a Ctrl-Z. *ends_file and
// *read_error as ReadLines sets them; on a read error nothing was
// searched.
PieceFacts SearchPiece(const PieceSource& source, std::int64_t begin, std::int64_t end,
                       const PatternSet& patterns, const SearchSettings& settings, SearchSink& sink,
                       PatternSet::Scratch& scratch, char* buffer, PieceResult& out,
                       bool* ends_file, int* read_error);

// The lines of a run: each line end, and a last line without one.
std::int64_t LinesIn(std::string_view run);

// Folds what a piece's hand-over says into the summary.
void Note(ScanSummary& summary, const PieceResult& out, const PieceFacts& facts);

// The search on settings.threads threads (more than one). A file failure
// is thrown as a FileFailure once the pieces before it have been handed
// over.
void ScanOnThreads(const Folders& folders, const PatternSet& patterns,
                   const SearchSettings& settings, SearchSink& sink, ScanSummary& summary);

}  // namespace szotar::search_detail
