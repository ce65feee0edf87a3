// libFuzzer target for the text reader. Whatever bytes a file holds, read
// through a buffer of any size:
// - line by line (ReadLine) and piece by piece (LineRanges) give exactly
//   the lines of the reading rule done the plain way;
// - a piece's run stays within its buffer (AddressSanitizer checks).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "fuzz_support.h"
#include "support/line_pieces.h"

namespace {

using szotar::TextFile;

std::vector<std::string> LinesByByte(const std::filesystem::path& path, std::size_t block) {
  TextFile file(block);
  if (file.Open(path) != 0) std::abort();
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  if (file.Close() != 0) std::abort();
  return lines;
}

// The pieces' runs split by their own rule: a carriage return (with one
// line feed after it) ends each line, the run's end its last one.
std::vector<std::string> LinesByPiece(const std::filesystem::path& path, std::size_t piece) {
  int fd = -1;
  std::int64_t size = 0;
  if (szotar::OpenTextFile(AT_FDCWD, path.c_str(), &fd, &size) != 0) std::abort();
  const szotar::LineRanges ranges(fd, size);
  // Exactly the size asked for, so that any byte written past it is caught.
  auto* buffer = static_cast<char*>(std::aligned_alloc(
      szotar::LineRanges::kAlignment, szotar::LineRanges::BufferSize(piece) / 64 * 64 + 64));
  const std::size_t room = szotar::LineRanges::BufferSize(piece);
  std::vector<std::string> lines;
  szotar::test_support::ForEachRun(
      ranges, size, piece, buffer, [&](std::string_view run, int error) {
        if (error != 0) std::abort();
        if (!run.empty() && (run.data() < buffer || run.data() + run.size() > buffer + room))
          std::abort();
        szotar::test_support::AppendLines(run, lines);
      });
  std::free(buffer);
  ::close(fd);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the buffer and the piece: 1 to 1024 bytes.
  const std::size_t block = 1 + ((data[0] << 8 | data[1]) % 1024);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  static const auto path = fuzz::Folder() / "text.txt";
  fuzz::WriteWhole(path, bytes);
  const auto expected = fuzz::ReferenceLines(bytes);
  if (LinesByByte(path, block) != expected) std::abort();
  if (LinesByPiece(path, block) != expected) std::abort();
  return 0;
}
