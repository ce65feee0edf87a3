// The article data of a dictd or StarDict dictionary: NAME.dict read as it
// is, or NAME.dict.dz, dictzip's gzip file with an index of independently
// compressed chunks, of which only the chunks an article lies in are
// decompressed. A plain gzip file without that index is decompressed whole.
#pragma once

#include <cstdint>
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

  // `length` bytes from `offset` of the uncompressed data. Throws
  // SourceFailure when they are not there.
  std::string Read(std::uint64_t offset, std::uint64_t length);

 private:
  void ReadAt(std::uint64_t offset, std::size_t size, char* into) const;
  const std::string& Chunk(std::size_t index);

  std::string path_;
  int fd_ = -1;
  enum class Kind { kPlain, kChunked, kWhole } kind_ = Kind::kPlain;
  std::uint64_t size_ = 0;                   // kPlain: the file's size
  std::string whole_;                        // kWhole: all of it
  std::uint32_t chunk_length_ = 0;           // kChunked: uncompressed bytes per chunk
  std::vector<std::uint64_t> chunk_starts_;  // kChunked: file offsets, one past the last too
  std::size_t cached_ = SIZE_MAX;
  std::string cache_;
};

}  // namespace szotar::import
