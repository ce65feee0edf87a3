#include "import/dict_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "import/source_reader.h"

namespace szotar::import {
namespace {

constexpr unsigned char kFlagHeaderCrc = 2, kFlagExtra = 4, kFlagName = 8, kFlagComment = 16;

std::uint16_t Little16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Inflates `in` (raw deflate when `raw`, else gzip) into `out`.
bool Inflate(const std::string& in, bool raw, std::string& out) {
  z_stream stream{};
  if (inflateInit2(&stream, raw ? -MAX_WBITS : 16 + MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  char buffer[1 << 16];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_SYNC_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (result == Z_BUF_ERROR && stream.avail_in == 0) result = Z_STREAM_END;  // a chunk's end
    if (result == Z_STREAM_END && !raw && stream.avail_in > 0) {
      inflateReset(&stream);  // gzip members one after another
      result = Z_OK;
    }
  }
  inflateEnd(&stream);
  return result == Z_STREAM_END;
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
  for (const unsigned char flag : {kFlagName, kFlagComment}) {
    if ((flags & flag) == 0) continue;
    char c = 1;
    while (c != 0) ReadAt(at++, 1, &c);
  }
  if ((flags & kFlagHeaderCrc) != 0) at += 2;
  if (chunk_length_ > 0 && !chunk_starts_.empty()) {
    for (auto& start : chunk_starts_) start += at;
    kind_ = Kind::kChunked;
    return;
  }
  std::string compressed(size_, '\0');
  ReadAt(0, size_, compressed.data());
  if (!Inflate(compressed, false, whole_)) throw SourceFailure("broken gzip data", path_);
  kind_ = Kind::kWhole;
}

DictData::~DictData() {
  if (fd_ >= 0) close(fd_);
}

void DictData::ReadAt(std::uint64_t offset, std::size_t size, char* into) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw SourceFailure(std::strerror(errno), path_);
    if (got == 0) throw SourceFailure("ends early", path_);
    done += static_cast<std::size_t>(got);
  }
}

const std::string& DictData::Chunk(std::size_t index) {
  if (index == cached_) return cache_;
  if (index + 1 >= chunk_starts_.size()) throw SourceFailure("an article past the end", path_);
  std::string compressed(chunk_starts_[index + 1] - chunk_starts_[index], '\0');
  ReadAt(chunk_starts_[index], compressed.size(), compressed.data());
  cache_.clear();
  cached_ = SIZE_MAX;
  if (!Inflate(compressed, true, cache_)) throw SourceFailure("broken dictzip data", path_);
  cached_ = index;
  return cache_;
}

std::string DictData::Read(std::uint64_t offset, std::uint64_t length) {
  if (kind_ == Kind::kPlain || kind_ == Kind::kWhole) {
    const std::uint64_t size = kind_ == Kind::kPlain ? size_ : whole_.size();
    if (offset > size || length > size - offset)
      throw SourceFailure("an article past the end", path_);
    if (kind_ == Kind::kWhole) return whole_.substr(offset, length);
    std::string text(length, '\0');
    ReadAt(offset, length, text.data());
    return text;
  }
  std::string text;
  while (text.size() < length) {
    const std::uint64_t at = offset + text.size();
    const std::string& chunk = Chunk(at / chunk_length_);
    const std::uint64_t within = at % chunk_length_;
    if (within >= chunk.size()) throw SourceFailure("an article past the end", path_);
    text.append(chunk, within,
                std::min<std::uint64_t>(chunk.size() - within, length - text.size()));
  }
  return text;
}

}  // namespace szotar::import
