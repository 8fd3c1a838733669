#pragma once
// The recent sequence numbers of one stream, oldest first, for the duplicate test.
// Holds at most 2048 numbers; membership is a 65536-bit set so the test costs O(1)
// and the memory per stream is fixed from the start.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace korvane::media {

class SequenceWindow {
 public:
  static constexpr std::size_t kCapacity = 2048;

  bool contains(std::uint16_t sequence) const { return seen_[sequence]; }
  std::size_t size() const { return size_; }

  // Adds a number not yet held; the oldest number leaves when the window is full.
  void add(std::uint16_t sequence) {
    if (seen_[sequence]) return;
    seen_[sequence] = true;
    if (size_ == kCapacity) {
      seen_[ring_[oldest_]] = false;
      ring_[oldest_] = sequence;
      oldest_ = (oldest_ + 1) % kCapacity;
      return;
    }
    ring_[(oldest_ + size_) % kCapacity] = sequence;
    ++size_;
  }

 private:
  std::bitset<65536> seen_;
  std::array<std::uint16_t, kCapacity> ring_{};
  std::size_t oldest_ = 0;
  std::size_t size_ = 0;
};

}  // namespace korvane::media
