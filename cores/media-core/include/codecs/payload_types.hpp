#pragma once
// The set of RTP payload types registered for one codec.
#include <bitset>
#include <cstdint>

namespace korvane::media {

class PayloadTypes {
 public:
  void add(std::uint8_t payload_type) { set_[payload_type] = true; }
  bool contains(std::uint8_t payload_type) const { return set_[payload_type]; }
  bool empty() const { return set_.none(); }

 private:
  std::bitset<256> set_;
};

}  // namespace korvane::media
