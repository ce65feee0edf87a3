// Text files as the program reads them, the colour file and the dictionary
// alike: a line ends at a carriage return, one line feed right after it
// belongs to the line end, a line feed anywhere else is an ordinary byte, a
// Ctrl-Z ends the file (nothing after it is read), and of a longer line only
// the first 255 characters are read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace szotar {

namespace textbyte {
inline constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;
}
// Of a longer line only this many characters are read.
inline constexpr std::size_t kMaxLineLength = 255;
// Readable bytes that follow every view NextLines returns (their values are
// left over from earlier reads), so that a block search may load whole
// vectors past a run's end and mask off what it does not own.
inline constexpr std::size_t kReadSlack = 64 + kMaxLineLength + 1;

// A read that the host refused; the caller knows the file and the place.
struct TextFileReadError {
  int host_errno;
};

// One file open for reading through a fixed buffer: memory stays the same
// whatever the size of the file or of its lines. Read failures throw
// TextFileReadError.
class TextFile {
 public:
  static constexpr int kEnd = -1;

  // `block_size`: how much one read asks of the host.
  explicit TextFile(std::size_t block_size = 512);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens read-only: 0, or the host's errno (EISDIR for a directory, which
  // the host would otherwise open), or kNotRegularFile for anything else
  // that is not a regular file (a FIFO, a device), which is refused without
  // waiting. The object can be opened again after Close.
  int Open(const std::filesystem::path& path);
  // 0, or the host's errno.
  int Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Byte by byte: the next byte (0-255), or kEnd at a Ctrl-Z or the end of
  // the data.
  int Peek();
  void Skip() {  // passes over the byte Peek returned (nothing at the end)
    if (begin_ < end_) ++begin_;
  }
  bool AtEnd() { return Peek() == kEnd; }

  // One line without its line end, at most 255 characters; the rest of a
  // longer line is passed over with the line end.
  std::string ReadLine();
  // Passes over bytes up to and including the next carriage return, then one
  // line feed right after it; a Ctrl-Z or the end of the data stops it.
  void SkipLineEnd();

  // Block by block, for the dictionary scan: the next run of whole lines,
  // empty at the end of the file. Inside a run a carriage return (with one
  // line feed after it) ends each line, and the run's end ends its last
  // line; a line may be longer than 255 characters, only the first 255
  // count. The view lasts until the next call and is followed by kReadSlack
  // readable bytes. Not to be mixed with the byte-by-byte reading on one
  // file.
  std::string_view NextLines();

 private:
  // Moves the unread bytes to the front and reads once more after them.
  void Refill();

  int fd_ = -1;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the unread bytes
  bool at_eof_ = false;              // nothing more to read: end of data or a Ctrl-Z
  bool skip_line_feed_ = false;      // a run ended at a carriage return
  bool skip_rest_ = false;           // the first 255 characters of a line went out
};

}  // namespace szotar
