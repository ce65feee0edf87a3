// Reading a source: a regular file (plain or gzip-compressed) or standard
// input, as a stream of bytes or of lines, never the whole at once.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace szotar::import {

// A source that cannot be read: the reason, without the file's name, and
// the file when it is another than the one named on the command line (the
// data file beside a dictd index).
class SourceFailure : public std::runtime_error {
 public:
  explicit SourceFailure(const std::string& reason, std::string file = {})
      : std::runtime_error(reason), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// Runs `read`; a SourceFailure it throws is said to be of `file`.
template <typename Read>
decltype(auto) ReadingFile(const std::string& file, Read&& read) {
  try {
    return read();
  } catch (const SourceFailure& failure) {
    if (!failure.file().empty()) throw;
    throw SourceFailure(failure.what(), file);
  }
}

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 at the end. Throws SourceFailure.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// "-" is `in`; anything else must be a regular file (not a directory, a
// FIFO or a device). Throws SourceFailure.
std::unique_ptr<ByteSource> OpenSource(const std::string& name, std::istream& in);

// Throws SourceFailure unless `name` is a regular file.
void RequireRegularFile(const std::string& name);

// A line no source holds: reading stops there rather than fill the memory.
inline constexpr std::size_t kLongestSourceLine = 1 << 16;

class LineReader {
 public:
  // Lines end at `end`: a line feed, or a CR in szotar's own files.
  explicit LineReader(ByteSource& source, char end = '\n') : source_(source), end_(end) {}
  // The next line without its end; false at the end. Throws
  // SourceFailure for a line longer than kLongestSourceLine.
  bool Next(std::string_view& line);
  std::uint64_t number() const { return number_; }

 private:
  bool Fill();

  ByteSource& source_;
  char end_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
  std::uint64_t number_ = 0;
};

}  // namespace szotar::import
