#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/file_error.h"

namespace szotar {

using textbyte::kCr;
using textbyte::kCtrlZ;
using textbyte::kLf;

// Room for a carried partial line (shorter than 255) plus one whole block.
TextFile::TextFile(std::size_t block_size)
    : capacity_((block_size == 0 ? 1 : block_size) + kMaxLineLength),
      buffer_(std::make_unique<char[]>(capacity_)) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenTextFile(int dir_fd, const char* name, int* fd_out, std::int64_t* size) {
  // Without O_NONBLOCK a FIFO would block here until a writer comes.
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  else if (!S_ISREG(info.st_mode))
    error = kNotRegularFile;  // a FIFO never ends, /dev/zero neither
  else if (const int flags = ::fcntl(fd, F_GETFL);
           flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  *fd_out = fd;
  *size = info.st_size;
  return 0;
}

int TextFile::Open(const std::filesystem::path& path) {
  if (fd_ >= 0) Close();
  std::int64_t size = 0;
  if (const int error = OpenTextFile(AT_FDCWD, path.c_str(), &fd_, &size)) return error;
  begin_ = end_ = 0;
  at_eof_ = false;
  return 0;
}

int TextFile::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  // Linux closes the descriptor even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

void TextFile::Refill() {
  if (at_eof_ || fd_ < 0) {
    at_eof_ = true;
    return;
  }
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw TextFileReadError{errno};
  if (n == 0) {
    at_eof_ = true;
    return;
  }
  // A Ctrl-Z ends the file: the data stop there and nothing more is read.
  char* fresh = buffer_.get() + end_;
  if (const void* stop = std::memchr(fresh, kCtrlZ, static_cast<std::size_t>(n))) {
    n = static_cast<const char*>(stop) - fresh;
    at_eof_ = true;
  }
  end_ += static_cast<std::size_t>(n);
}

int TextFile::Peek() {
  while (begin_ == end_) {
    if (at_eof_) return kEnd;
    Refill();
  }
  return static_cast<unsigned char>(buffer_[begin_]);
}

std::string TextFile::ReadLine() {
  std::string line;
  for (int c = Peek(); c != kEnd && c != kCr && line.size() < kMaxLineLength; c = Peek()) {
    line += static_cast<char>(c);
    Skip();
  }
  SkipLineEnd();
  return line;
}

void TextFile::SkipLineEnd() {
  for (int c = Peek(); c != kEnd; c = Peek()) {
    Skip();
    if (c == kCr) {
      if (Peek() == kLf) Skip();
      return;
    }
  }
}

namespace {

// The bytes a piece needs beyond its own: the two before it (does a line
// start at its first byte, after a carriage return and line feed?) and,
// past its end, the first 255 characters of its last line with the line end.
constexpr std::int64_t kBefore = 2;
constexpr std::int64_t kTail = kMaxLineLength + 1;

}  // namespace

std::string_view LineRanges::ReadLines(std::int64_t begin, std::int64_t end, char* buffer,
                                       bool* ends_file, int* error) const {
  const std::int64_t from = begin > 1 ? begin - kBefore : 0;
  const auto want = static_cast<std::size_t>(std::min(size_, end + kTail) - from);
  // The copy from the page cache is fastest when source and destination
  // share their alignment: the bytes go where the file offset's remainder
  // puts them.
  char* const b = buffer + static_cast<std::size_t>(from) % kAlignment;
  std::size_t n = 0;
  while (n < want) {
    const ssize_t got = ::pread(fd_, b + n, want - n, from + static_cast<off_t>(n));
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return {};
    }
    if (got == 0) break;  // the file has shrunk since it was opened
    n += static_cast<std::size_t>(got);
  }
  const auto own_begin = static_cast<std::size_t>(begin - from);
  const auto own_end = std::min(static_cast<std::size_t>(end - from), n);
  if (own_end <= own_begin) return {};

  // The first line start: the file's start, or after a carriage return (and
  // one line feed right after it).
  std::size_t start = own_end;
  if (begin == 0) start = 0;
  for (std::size_t at = 0; begin > 0 && at < own_end;) {
    const void* found = std::memchr(b + at, kCr, own_end - at);
    if (found == nullptr) break;
    const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - b);
    std::size_t next = cr + 1;
    if (next < n && b[next] == kLf) ++next;
    if (next >= own_begin) {
      start = next;
      break;
    }
    at = cr + 1;  // a line start before the piece
  }
  const bool has_lines = start < own_end;

  // The end of the last line that starts in the piece.
  std::size_t run_end = own_end;
  if (has_lines) {
    bool ends_inside = false;  // the last line starting here ends before the piece's end
    if (const void* found = memrchr(b + start, kCr, own_end - start)) {
      const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - b);
      std::size_t next = cr + 1;
      if (next < n && b[next] == kLf) ++next;
      if (next >= own_end) {
        run_end = cr + 1;
        ends_inside = true;
      }
    }
    if (!ends_inside) {
      const void* cr = own_end < n ? std::memchr(b + own_end, kCr, n - own_end) : nullptr;
      run_end = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - b) + 1 : n;
    }
  }
  const std::size_t looked_at = std::max(own_end, run_end);
  if (const void* z = std::memchr(b + own_begin, kCtrlZ, looked_at - own_begin)) {
    *ends_file = true;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(z) - b);
    if (!has_lines || at <= start) return {};
    run_end = std::min(run_end, at);
  }
  if (!has_lines) return {};
  return {b + start, run_end - start};
}

}  // namespace szotar
