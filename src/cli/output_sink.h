// Standard output for the look-up: bytes gathered in one large buffer and
// handed to write(2) in big blocks. A failed write is kept, not thrown.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "dictionary/byte_buffer.h"

namespace szotar {

class OutputSink {
 public:
  static constexpr std::size_t kFlushAt = 256 * 1024;

  explicit OutputSink(int fd) : fd_(fd) {}

  // Where to append; call Flushed() after appending.
  ByteBuffer& buffer() { return buffer_; }
  void Flushed() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() >= kFlushAt) {
      Flush();
      if (bytes.size() >= kFlushAt) return WriteOut(bytes);
    }
    buffer_.Append(bytes);
  }
  void Flush() {
    WriteOut(buffer_.view());
    buffer_.Clear();
  }
  int error() const { return error_; }  // errno of the first failed write, or 0

 private:
  void WriteOut(std::string_view bytes) {
    while (!bytes.empty() && error_ == 0) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno != EINTR) error_ = errno;
        continue;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  int fd_;
  ByteBuffer buffer_;
  int error_ = 0;
};

}  // namespace szotar
