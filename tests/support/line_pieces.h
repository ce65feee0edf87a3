// Reading a text file piece by piece as the block search does, for the tests
// and fuzzers that check what LineRanges hands back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"

namespace szotar::test_support {

// Hands `each(run, error)` the run of whole lines that ReadLines gives for
// every piece of `piece` bytes of the file's `size`, up to the run that ends
// the file.
template <typename Each>
void ForEachRun(const LineRanges& ranges, std::int64_t size, std::size_t piece, char* buffer,
                Each each) {
  const auto step = static_cast<std::int64_t>(piece);
  for (std::int64_t begin = 0; begin < size; begin += step) {
    bool ends_file = false;
    int error = 0;
    const std::string_view run =
        ranges.ReadLines(begin, std::min(size, begin + step), buffer, &ends_file, &error);
    each(run, error);
    if (ends_file) break;
  }
}

// Splits a run by its own rule onto `lines`: a carriage return (with one
// line feed after it) ends a line, the run's end ends its last one, only
// kMaxLineLength characters of a line count.
inline void AppendLines(std::string_view run, std::vector<std::string>& lines) {
  for (std::size_t pos = 0; pos < run.size();) {
    std::size_t cr = run.find('\r', pos);
    if (cr == std::string_view::npos) cr = run.size();
    lines.emplace_back(run.substr(pos, std::min(cr - pos, kMaxLineLength)));
    pos = cr + 1;
    if (pos < run.size() && run[pos] == '\n') ++pos;
  }
}

}  // namespace szotar::test_support
