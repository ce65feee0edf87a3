// A growing byte buffer that is written through a pointer and never
// cleared byte by byte: output is built in it without an allocation per
// line, once it has grown to the size of a piece's output.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace szotar {

class ByteBuffer {
 public:
  // Room for `most` more bytes; write them from the pointer returned, then
  // call Advance with the end of what was written.
  char* Extend(std::size_t most) {
    if (capacity_ - size_ < most) Grow(size_ + most);
    return data_.get() + size_;
  }
  void Advance(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void Append(std::string_view bytes) {
    char* at = Extend(bytes.size());
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void Clear() { size_ = 0; }
  void Truncate(std::size_t size) { size_ = size; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_.get(); }
  std::string_view view() const { return {data_.get(), size_}; }
  std::string_view view(std::size_t from, std::size_t to) const {
    return {data_.get() + from, to - from};
  }
  // Gives the memory back (when empty and holding more than `keep`).
  void Shrink(std::size_t keep) {
    if (capacity_ > keep && size_ == 0) {
      data_.reset();
      capacity_ = 0;
    }
  }

 private:
  void Grow(std::size_t needed) {
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
    while (capacity < needed) capacity *= 2;
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace szotar
