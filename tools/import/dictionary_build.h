// Turns the imported entries into the contents of the 52 dictionary files:
// sorted in German dictionary order, each in its letter's files (the first
// half of the letter in 01, the rest in 02), the Hungarian parts of the
// lines that fit a result row starting in one column, CWI-2 with CR LF line
// ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace szotar::import {

// The widest line a result row shows.
inline constexpr std::size_t kResultRowWidth = 77;
// The scan reads no further into a line.
inline constexpr std::size_t kLongestSearchedLine = 255;
// German parts up to this width set the Hungarian column; a longer one gets
// just the gap.
inline constexpr std::size_t kWidestAlignedGerman = 40;
// The blanks between the German and the Hungarian part at the least: the
// searches for one and for two blanks rely on them.
inline constexpr std::size_t kGap = 2;

// Lines are counted in 64 bits: no source is too long to be named.
using LineNumber = std::uint64_t;

struct SourcePlace {
  std::string file;     // as named on the command line
  LineNumber line = 0;  // 1-based
};

// Every entry of one import, kept compactly: both parts in CWI-2 and the
// sort key in blocks of one buffer, where each entry came from beside them.
class EntryStore {
 public:
  std::uint32_t AddSource(std::string name);
  // Both parts in CWI-2; their line with the gap must fit kLongestSearchedLine.
  void Add(std::string_view german_cwi, std::string_view hungarian_cwi, std::uint32_t source,
           LineNumber line);

  std::size_t size() const { return entries_.size(); }
  std::string_view German(std::size_t i) const;
  std::string_view Hungarian(std::size_t i) const;
  std::string_view Key(std::size_t i) const;
  SourcePlace Place(std::size_t i) const;
  // "FILE:LINE"
  std::string Where(std::size_t i) const;

 private:
  struct Stored {
    std::uint32_t block, offset;  // german, hungarian, key one after another
    std::uint32_t source, line;   // kFarLine: in far_lines_
    std::uint8_t german, hungarian;
    std::uint16_t key;
  };
  const char* Text(const Stored& e) const { return blocks_[e.block].get() + e.offset; }
  LineNumber Line(std::size_t i) const;

  // Lines past 32 bits are rare: they are kept aside, by entry, so that
  // every other entry stays small.
  static constexpr std::uint32_t kFarLine = UINT32_MAX;
  std::vector<std::pair<std::size_t, LineNumber>> far_lines_;

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;  // in the last block
  std::vector<Stored> entries_;
  std::vector<std::string> sources_;
};

enum class LayoutWarningKind : std::uint8_t { kRepeat, kLongLine };

struct LayoutWarning {
  LayoutWarningKind kind;
  std::uint32_t entry;
  std::uint32_t detail;  // kRepeat: the entry written; kLongLine: the line's length
};

struct BuiltDictionary {
  std::array<std::string, 52> files;    // a01.txt ... z02.txt, in the scan order
  std::array<std::size_t, 52> lines{};  // entries in each file
  std::size_t entries = 0;              // written, repeats left out
  std::size_t column = 0;               // 1-based column of the aligned Hungarian parts
  std::vector<LayoutWarning> warnings;  // in source order
};

// An entry repeated exactly (both parts the same) is written once, with a
// warning; so is a line longer than a result row. The Hungarian column is
// two blanks after the widest German part among the lines that fit a result
// row, at most kWidestAlignedGerman; a longer German part gets just the gap,
// and a line that the column would take past the row starts its Hungarian
// part as far left as it fits, or after just the gap.
BuiltDictionary BuildDictionary(const EntryStore& store);

std::string DescribeLayoutWarning(const EntryStore& store, const LayoutWarning& warning);

}  // namespace szotar::import
