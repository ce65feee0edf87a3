// libFuzzer target for the text reader. Whatever bytes a file holds, read
// through a buffer of any size:
// - line by line (ReadLine) and block by block (NextLines) give exactly the
//   lines of the reading rule done the plain way;
// - a block never holds more than a buffer and a line's first 255
//   characters, and the bytes after it can be read (AddressSanitizer checks).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "fuzz_support.h"

namespace {

using szotar::kMaxLineLength;
using szotar::kReadSlack;
using szotar::TextFile;

std::vector<std::string> LinesByByte(const std::filesystem::path& path, std::size_t block) {
  TextFile file(block);
  if (file.Open(path) != 0) std::abort();
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  if (file.Close() != 0) std::abort();
  return lines;
}

// A run's lines by its own rule: a carriage return (with one line feed
// after it) ends each line, the run's end its last one.
std::vector<std::string> LinesByBlock(const std::filesystem::path& path, std::size_t block) {
  TextFile file(block);
  if (file.Open(path) != 0) std::abort();
  std::vector<std::string> lines;
  volatile char touched = 0;
  for (std::string_view run = file.NextLines(); !run.empty(); run = file.NextLines()) {
    if (run.size() > block + kMaxLineLength) std::abort();
    touched = touched + run.data()[run.size() + kReadSlack - 1];
    for (std::size_t pos = 0; pos < run.size();) {
      std::size_t cr = run.find('\r', pos);
      if (cr == std::string_view::npos) cr = run.size();
      lines.emplace_back(run.substr(pos, std::min(cr - pos, kMaxLineLength)));
      pos = cr + 1;
      if (pos < run.size() && run[pos] == '\n') ++pos;
    }
  }
  if (file.Close() != 0) std::abort();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the buffer: 1 to 1024 bytes.
  const std::size_t block = 1 + ((data[0] << 8 | data[1]) % 1024);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  static const auto path = fuzz::Folder() / "text.txt";
  fuzz::WriteWhole(path, bytes);
  const auto expected = fuzz::ReferenceLines(bytes);
  if (LinesByByte(path, block) != expected) std::abort();
  if (LinesByBlock(path, block) != expected) std::abort();
  return 0;
}
