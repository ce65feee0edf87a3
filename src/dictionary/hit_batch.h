// Hits gathered into batches and handed on a batch at a time: a dense
// search finds a hit on nearly every line, and a call through a handler for
// each one would cost more than the search itself.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>

namespace szotar {

enum class ScanControl { kContinue, kStop };

template <class Hit>
class HitBatch {
 public:
  // Enough that the call per batch costs nothing beside its hits, few
  // enough that a batch stays in the first-level cache.
  static constexpr std::size_t kSize = 256;
  using Handler = std::function<ScanControl(std::span<Hit> hits)>;

  // `hand` gets each full batch and, at Hand(), what is left, and may
  // change them in place; kStop ends the scan that fills the batch.
  explicit HitBatch(const Handler& hand) : hand_(hand) {}
  HitBatch(const HitBatch&) = delete;
  HitBatch& operator=(const HitBatch&) = delete;

  // True when the handler ended the scan.
  bool Add(const Hit& hit) {
    hits_[size_++] = hit;
    return size_ == kSize && Hand();
  }
  // Hands over what is gathered, then `more`, hits gathered elsewhere, as
  // they stand; true when the handler ended the scan.
  bool HandOn(std::span<Hit> more) {
    return Hand() || (!more.empty() && hand_(more) == ScanControl::kStop);
  }
  // Hands over what is gathered; true when the handler ended the scan.
  bool Hand() {
    if (size_ == 0) return false;
    const std::size_t size = size_;
    size_ = 0;
    return hand_(std::span<Hit>(hits_.data(), size)) == ScanControl::kStop;
  }

 private:
  const Handler& hand_;
  std::array<Hit, kSize> hits_{};
  std::size_t size_ = 0;
};

}  // namespace szotar
