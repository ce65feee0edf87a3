// Text files as the program reads them, the colour file and the dictionary
// alike: a line ends at a carriage return, one line feed right after it
// belongs to the line end, a line feed anywhere else is an ordinary byte, a
// Ctrl-Z ends the file (nothing after it is read), and of a longer line only
// the first 255 characters are read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace szotar {

namespace textbyte {
inline constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;
}
// Of a longer line only this many characters are read.
inline constexpr std::size_t kMaxLineLength = 255;

// Opens `name` in the folder `dir_fd` (or AT_FDCWD) read-only into *fd and
// its size into *size: 0, or the host's errno (EISDIR for a directory,
// which the host would otherwise open), or kNotRegularFile for anything
// else that is not a regular file (a FIFO, a device), which is refused
// without waiting.
int OpenTextFile(int dir_fd, const char* name, int* fd, std::int64_t* size);

// A file mapped into memory for reading, so that a search can take a
// piece's bytes where the page cache holds them instead of copying them. A
// file that shrinks while it is mapped reads as zeros past its new end up
// to the end of that page, and faults beyond (SIGBUS): during a MappedRead
// such a page reads as zeros instead and the mapping is marked faulted.
// Either way Intact says so once the bytes were read, and the reader reads
// them again with pread, which sees the file as it is now.
class MappedFile {
 public:
  MappedFile() = default;
  // Maps the `size` bytes of `fd` (which stays the caller's); nothing when
  // the file is empty or the host refuses.
  MappedFile(int fd, std::int64_t size);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  const char* data() const { return data_; }  // or null
  // The bytes that may be read from data(): the file and the rest of its
  // last page.
  std::size_t readable() const;
  // Whether what was read from the mapping so far is the file's: no read
  // faulted and the file (open as `fd`) has not shrunk.
  bool Intact(int fd) const;

 private:
  friend class MappedRead;
  char* data_ = nullptr;
  std::size_t length_ = 0;
  std::unique_ptr<std::atomic<bool>> faulted_;
};

// The calling thread reads `file` while this lives: only then is a fault in
// it turned into zeros and the faulted mark.
class MappedRead {
 public:
  explicit MappedRead(const MappedFile& file);
  ~MappedRead();
  MappedRead(const MappedRead&) = delete;
  MappedRead& operator=(const MappedRead&) = delete;
};

// A file's lines read by byte ranges, so that several threads can read one
// file at once, each its own pieces. The lines of a piece [begin, end) are
// those that start in it; together the pieces of a file give each line
// once. Inside a run a carriage return (with one line feed after it) ends
// each line and the run's end ends its last line; a line may be longer than
// 255 characters (only the first 255 count), a Ctrl-Z ends the file.
class LineRanges {
 public:
  // The buffer ReadLines needs for pieces of at most `piece_size` bytes: the
  // piece, the bytes around it that decide where its lines start and end,
  // and room to keep the file offset's alignment.
  static constexpr std::size_t BufferSize(std::size_t piece_size) {
    return piece_size + kMaxLineLength + 3 + kAlignment;
  }
  // What a buffer handed to ReadLines must be aligned to.
  static constexpr std::size_t kAlignment = 64;

  // `fd` stays the caller's; `size` is the file's size when it was opened.
  LineRanges(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  std::int64_t size() const { return size_; }

  // Reads the piece [begin, end) into `buffer` (BufferSize(end - begin)
  // bytes, aligned to kAlignment) and returns its lines: from its first line
  // start to the end of the line open at its end, empty when no line starts
  // in it. A Ctrl-Z cuts the run and sets *ends_file (nothing after it
  // belongs to the file); without `find_ctrl_z` it is looked for only in
  // the piece's bytes before the run, as by MappedLines, and the caller's
  // search of the run must stop at one. *error gets the host's errno of a
  // failed read.
  std::string_view ReadLines(std::int64_t begin, std::int64_t end, char* buffer, bool* ends_file,
                             int* error, bool find_ctrl_z = true) const;
  // The same lines in `file` (this file mapped), when `slack` bytes after
  // them can be read too and no Ctrl-Z comes before them; nothing
  // otherwise (near the file's end), and the caller reads them with
  // ReadLines. A Ctrl-Z in the run is not looked for: a run that holds one
  // must be read again with ReadLines, which ends the file there.
  std::optional<std::string_view> MappedLines(std::int64_t begin, std::int64_t end,
                                              const MappedFile& file, std::size_t slack) const;

 private:
  int fd_;
  std::int64_t size_;
};

// A read that the host refused; the caller knows the file and the place.
struct TextFileReadError {
  int host_errno;
};

// One file open for reading byte by byte through a fixed buffer (the
// colour file): memory stays the same whatever the size of the file or of
// its lines. Read failures throw TextFileReadError.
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

 private:
  // Moves the unread bytes to the front and reads once more after them.
  void Refill();

  int fd_ = -1;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the unread bytes
  bool at_eof_ = false;              // nothing more to read: end of data or a Ctrl-Z
};

}  // namespace szotar
