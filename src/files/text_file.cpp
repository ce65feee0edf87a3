#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_error.h"

namespace szotar {

using textbyte::kCr;
using textbyte::kCtrlZ;
using textbyte::kLf;

// Room for a carried partial line (shorter than 255) plus one whole block,
// and the slack behind it (zeroed once, so that every byte is defined).
TextFile::TextFile(std::size_t block_size)
    : capacity_((block_size == 0 ? 1 : block_size) + kMaxLineLength),
      buffer_(std::make_unique<char[]>(capacity_ + kReadSlack)) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

int TextFile::Open(const std::filesystem::path& path) {
  if (fd_ >= 0) Close();
  // Without O_NONBLOCK a FIFO would block here until a writer comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
  fd_ = fd;
  begin_ = end_ = 0;
  at_eof_ = skip_line_feed_ = skip_rest_ = false;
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

std::string_view TextFile::NextLines() {
  for (;;) {
    if (skip_line_feed_) {
      if (Peek() == kLf) Skip();
      skip_line_feed_ = false;
    }
    if (begin_ == end_) {
      if (at_eof_) return {};
      Refill();
      continue;
    }
    char* const data = buffer_.get() + begin_;
    const std::size_t size = end_ - begin_;
    if (skip_rest_) {
      // The tail of an over-long line, up to and including its carriage return.
      if (const void* cr = std::memchr(data, kCr, size)) {
        begin_ += static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
        skip_rest_ = false;
        skip_line_feed_ = true;
      } else {
        begin_ = end_;
      }
      continue;
    }
    if (at_eof_) {
      begin_ = end_;
      return {data, size};
    }
    if (const void* cr = memrchr(data, kCr, size)) {
      const std::size_t run = static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
      begin_ += run;
      skip_line_feed_ = true;
      return {data, run};
    }
    // No line end yet: a line that has its first 255 characters goes out
    // now and its rest is passed over; a shorter one waits for more data.
    if (size >= kMaxLineLength) {
      begin_ += kMaxLineLength;
      skip_rest_ = true;
      return {data, kMaxLineLength};
    }
    Refill();
  }
}

}  // namespace szotar
