#include "import/dict_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "import/source_reader.h"

namespace szotar::import {
namespace {

constexpr unsigned char kFlagHeaderCrc = 2, kFlagExtra = 4, kFlagName = 8, kFlagComment = 16;
constexpr std::size_t kBlock = 1 << 16;

std::uint16_t Little16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Inflates the raw deflate data of one dictzip chunk into `out`, which may
// not grow past `limit`: a chunk never holds more than the chunk length.
bool InflateChunk(const std::string& in, std::size_t limit, std::string& out) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  out.resize(limit);
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(limit);
  int result = inflate(&stream, Z_SYNC_FLUSH);
  // A chunk ends where its input does; more output than the chunk length
  // is a broken (or hostile) file.
  const bool whole =
      (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR) && stream.avail_in == 0;
  out.resize(limit - stream.avail_out);
  inflateEnd(&stream);
  return whole;
}

}  // namespace

DictData::DictData(const std::string& path) : path_(path) {
  ReadingFile(path, [&] { RequireRegularFile(path); });
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw SourceFailure(std::strerror(errno), path);
  struct stat info {};
  fstat(fd_, &info);
  size_ = static_cast<std::uint64_t>(info.st_size);
  unsigned char header[12] = {};
  if (size_ < sizeof header) return;
  ReadAt(0, sizeof header, reinterpret_cast<char*>(header));
  if (header[0] != 0x1F || header[1] != 0x8B) return;

  // A gzip file: look for dictzip's "RA" field among the extra fields.
  std::uint64_t at = 10;
  const unsigned char flags = header[3];
  if ((flags & kFlagExtra) != 0) {
    const std::uint16_t extra_length = Little16(header + 10);
    std::string extra(extra_length, '\0');
    ReadAt(12, extra_length, extra.data());
    at = 12 + extra_length;
    const auto* e = reinterpret_cast<const unsigned char*>(extra.data());
    for (std::size_t i = 0; i + 4 <= extra.size();) {
      const std::uint16_t field = Little16(e + i + 2);
      if (e[i] == 'R' && e[i + 1] == 'A' && field >= 6 && i + 4 + field <= extra.size()) {
        chunk_length_ = Little16(e + i + 6);
        const std::uint16_t count = Little16(e + i + 8);
        if (10 + 2u * count > 4u + field) break;
        chunk_starts_.resize(count + 1);
        for (std::uint16_t c = 0; c < count; ++c)
          chunk_starts_[c + 1] = chunk_starts_[c] + Little16(e + i + 10 + 2 * c);
      }
      i += 4 + field;
    }
  }
  // The header's optional parts before the data.
  if ((flags & kFlagName) != 0) at = SkipHeaderText(at);
  if ((flags & kFlagComment) != 0) at = SkipHeaderText(at);
  if ((flags & kFlagHeaderCrc) != 0) at += 2;
  if (chunk_length_ > 0 && !chunk_starts_.empty()) {
    for (auto& start : chunk_starts_) start += at;
    kind_ = Kind::kChunked;
    return;
  }
  kind_ = Kind::kStream;
}

DictData::~DictData() {
  if (stream_ready_) inflateEnd(&stream_);
  if (fd_ >= 0) close(fd_);
}

std::size_t DictData::ReadSome(std::uint64_t offset, std::size_t size, char* into) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw SourceFailure(std::strerror(errno), path_);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void DictData::ReadAt(std::uint64_t offset, std::size_t size, char* into) const {
  if (ReadSome(offset, size, into) < size) throw SourceFailure("ends early", path_);
}

// Past a NUL-terminated field of the header (the file's name, a comment),
// read a block at a time, however long it is.
std::uint64_t DictData::SkipHeaderText(std::uint64_t at) const {
  char block[4096];
  for (;;) {
    const std::size_t got = ReadSome(at, sizeof block, block);
    if (got == 0) throw SourceFailure("ends early", path_);
    const char* end = static_cast<const char*>(std::memchr(block, '\0', got));
    if (end != nullptr) return at + static_cast<std::uint64_t>(end - block) + 1;
    at += got;
  }
}

const std::string* DictData::Chunk(std::size_t index) {
  if (index == cached_) return &cache_;
  if (index + 1 >= chunk_starts_.size()) return nullptr;
  if (chunk_starts_[index + 1] > size_) throw SourceFailure("broken dictzip data", path_);
  std::string compressed(chunk_starts_[index + 1] - chunk_starts_[index], '\0');
  ReadAt(chunk_starts_[index], compressed.size(), compressed.data());
  cached_ = SIZE_MAX;
  if (!InflateChunk(compressed, chunk_length_, cache_))
    throw SourceFailure("broken dictzip data", path_);
  cached_ = index;
  return &cache_;
}

void DictData::Restart() {
  if (stream_ready_) {
    inflateEnd(&stream_);
    stream_ready_ = false;
  }
  stream_ = {};
  if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  stream_ready_ = true;
  stream_ended_ = false;
  file_at_ = 0;
  window_start_ = 0;
  window_.clear();
}

std::optional<std::string> DictData::ReadForwards(std::uint64_t offset, std::uint64_t length) {
  if (!stream_ready_ || offset < window_start_) Restart();
  const std::uint64_t end = offset + length;
  // What lies before the article is not kept.
  const auto drop_before = [&] {
    if (offset <= window_start_) return;
    const std::uint64_t drop = std::min<std::uint64_t>(offset - window_start_, window_.size());
    window_.erase(0, drop);
    window_start_ += drop;
  };
  drop_before();
  char in[kBlock], out[kBlock];
  while (window_start_ + window_.size() < end && !stream_ended_) {
    if (stream_.avail_in == 0) {
      const std::size_t got = ReadSome(file_at_, sizeof in, in);
      // The file ends inside a member: it is cut short.
      if (got == 0) throw SourceFailure("broken gzip data", path_);
      file_at_ += got;
      stream_.next_in = reinterpret_cast<Bytef*>(in);
      stream_.avail_in = static_cast<uInt>(got);
    }
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = sizeof out;
    const int result = inflate(&stream_, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
      throw SourceFailure("broken gzip data", path_);
    window_.append(out, sizeof out - stream_.avail_out);
    drop_before();
    if (result == Z_STREAM_END) {
      // gzip members one after another; anything else after one ends it
      if (stream_.avail_in == 0) {
        const std::size_t got = ReadSome(file_at_, sizeof in, in);
        file_at_ += got;
        stream_.next_in = reinterpret_cast<Bytef*>(in);
        stream_.avail_in = static_cast<uInt>(got);
      }
      if (stream_.avail_in == 0 || static_cast<unsigned char>(stream_.next_in[0]) != 0x1F)
        stream_ended_ = true;
      else
        inflateReset(&stream_);
    }
  }
  // The input block is on the stack: what inflate has not taken is read
  // again from the file next time.
  file_at_ -= stream_.avail_in;
  stream_.avail_in = 0;
  if (window_start_ + window_.size() < end || offset < window_start_) return std::nullopt;
  return window_.substr(offset - window_start_, length);
}

std::optional<std::string> DictData::Read(std::uint64_t offset, std::uint64_t length) {
  if (kind_ == Kind::kStream) return ReadForwards(offset, length);
  if (kind_ == Kind::kPlain) {
    if (offset > size_ || length > size_ - offset) return std::nullopt;
    std::string text(length, '\0');
    ReadAt(offset, length, text.data());
    return text;
  }
  std::string text;
  while (text.size() < length) {
    const std::uint64_t at = offset + text.size();
    const std::string* chunk = Chunk(at / chunk_length_);
    if (chunk == nullptr) return std::nullopt;
    const std::uint64_t within = at % chunk_length_;
    if (within >= chunk->size()) return std::nullopt;
    text.append(*chunk, within,
                std::min<std::uint64_t>(chunk->size() - within, length - text.size()));
  }
  return text;
}

}  // namespace szotar::import
