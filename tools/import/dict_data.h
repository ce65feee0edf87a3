// The article data of a dictd or StarDict dictionary: NAME.dict read as it
// is, or NAME.dict.dz, dictzip's gzip file with an index of independently
// compressed chunks, of which only the chunks an article lies in are
// decompressed. A plain gzip file without that index is decompressed
// forwards only as far as the articles asked for need, keeping no more
// than the article in hand: the readers ask in the order of the offsets.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace szotar::import {

class DictData {
 public:
  // Throws SourceFailure.
  explicit DictData(const std::string& path);
  ~DictData();
  DictData(const DictData&) = delete;
  DictData& operator=(const DictData&) = delete;

  // `length` bytes from `offset` of the uncompressed data; nullopt when
  // they are not there. Throws SourceFailure when the file cannot be read
  // or its compressed data is broken.
  std::optional<std::string> Read(std::uint64_t offset, std::uint64_t length);

  const std::string& path() const { return path_; }

 private:
  std::size_t ReadSome(std::uint64_t offset, std::size_t size, char* into) const;
  void ReadAt(std::uint64_t offset, std::size_t size, char* into) const;
  std::uint64_t SkipHeaderText(std::uint64_t at) const;
  const std::string* Chunk(std::size_t index);
  std::optional<std::string> ReadForwards(std::uint64_t offset, std::uint64_t length);
  void Restart();

  std::string path_;
  int fd_ = -1;
  enum class Kind { kPlain, kChunked, kStream } kind_ = Kind::kPlain;
  std::uint64_t size_ = 0;                   // the file's size
  std::uint32_t chunk_length_ = 0;           // kChunked: uncompressed bytes per chunk
  std::vector<std::uint64_t> chunk_starts_;  // kChunked: file offsets, one past the last too
  std::size_t cached_ = SIZE_MAX;
  std::string cache_;
  // kStream: the inflater, where it has read the file to, and the
  // uncompressed bytes kept, from `window_start_`.
  z_stream stream_{};
  bool stream_ready_ = false, stream_ended_ = false;
  std::uint64_t file_at_ = 0, window_start_ = 0;
  std::string window_;
};

}  // namespace szotar::import
