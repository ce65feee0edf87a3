// The dictionary's line test done on whole blocks: rather than splitting a
// block into lines and searching each one, it searches the block 64 bytes at
// a time for the query (with either of its two first letters) and for the
// line ends at once, and works out which lines hold an occurrence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dictionary/hit_batch.h"
#include "dictionary/search_hit.h"
#include "files/text_file.h"

namespace szotar {

// Readable bytes that must follow every run the search is given (their
// values do not matter), so that it may load whole vectors past a run's end
// and mask off what it does not own.
inline constexpr std::size_t kReadSlack = 64 + kMaxLineLength + 1;

namespace block_detail {
// Three places of a folded query that the vector loop compares, each with
// every code that folds to the query's byte there (at the first place, to
// either form's byte), the list filled up with its first code. A query of
// fewer than three bytes repeats its first place.
struct FoldAnchors {
  static constexpr int kMostCodes = 4;  // a place with more is not taken
  std::size_t offset[3] = {};
  unsigned char codes[3][kMostCodes] = {};
  int widest = 0;  // the most codes at a place; 0: the loop cannot take the query
};
}  // namespace block_detail

// How the search of a run ended: at its end, stopped by the handler, or at
// a Ctrl-Z, which a run read straight from a mapped file may hold (what the
// reader hands over never does): the run's results are then not to be
// used, as the file ends at the Ctrl-Z.
enum class RunEnd { kWhole, kStopped, kCtrlZ };
// What Count gives for a run that holds a Ctrl-Z.
inline constexpr std::int64_t kRunHoldsCtrlZ = -1;
// Called for each matching line (at most 255 characters, without its line end).
using HitHandler = std::function<ScanControl(std::string_view line)>;
// The matching lines of a run, gathered for their handler: the block
// search fills in only their text.
using LineBatch = HitBatch<SearchHit>;

class BlockSearch {
 public:
  // `capitalised` is the query with only its first character changed (or
  // not at all), as CapitaliseFirst makes it. With `fold` (which must
  // outlive the search) both are folded already, and the search may compare
  // a run's bytes through the fold itself, where the AVX2 loop can take the
  // query: ReadsUnfolded says whether it does. Otherwise the caller hands it
  // the run folded.
  BlockSearch(std::string_view query, std::string_view capitalised,
              const std::array<unsigned char, 256>* fold = nullptr);

  // Adds each line of `run` that holds the query or the capitalised query
  // within its first 255 characters to `hits`, in order; what is left in
  // the batch at the end is the caller's to hand over. `run` holds whole
  // lines (a carriage return, with one line feed after it, ends each) and
  // is followed by kReadSlack readable bytes. A Ctrl-Z in it ends the
  // scan (RunEnd::kCtrlZ), perhaps after some batches were handed over.
  RunEnd Scan(std::string_view run, LineBatch& hits) const;
  // The number of lines of `run` that Scan would hand over, or
  // kRunHoldsCtrlZ.
  std::int64_t Count(std::string_view run) const;

  // Whether Scan and Count take the run as it is, folding it themselves.
  bool ReadsUnfolded() const { return fold_ != nullptr; }

  // The AVX2 loop is used where the processor has it; tests turn it off to
  // run the SSE2 one too. A search that reads unfolded runs keeps its own
  // loop, which is AVX2 only.
  void UseAvx2(bool on);

 private:
  RunEnd ScanEveryLine(std::string_view run, LineBatch& hits) const;

  std::string query_, capitalised_;
  bool can_match_ = true;
  bool use_avx2_ = false;
  const unsigned char* fold_ = nullptr;  // when it reads unfolded runs
  block_detail::FoldAnchors anchors_;    // then the places it compares
};

}  // namespace szotar
