/*
 * Remembers the latest kCapacity distinct sequences: the ring keeps their arrival order, seen_
 * flags those held, and eviction updates both.
 */
#include "rtp/sequence_window.hpp"

namespace korvane::media {

void SequenceWindow::add(std::uint16_t sequence) {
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

}  // namespace korvane::media
