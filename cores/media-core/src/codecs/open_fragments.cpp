#include "codecs/open_fragments.hpp"

#include <string>

namespace korvane::media {

bool OpenFragments::open(std::uint32_t ssrc, std::string_view packet_id, std::uint8_t nal_type) {
  if (const std::size_t held = index_of(ssrc); held < entries_.size()) {
    entries_[held].start.packet_id.assign(packet_id);
    entries_[held].start.nal_type = nal_type;
    return true;
  }
  if (entries_.size() >= kMaxOpenFragments) return false;
  entries_.push_back(Entry{ssrc, FuStart{std::string(packet_id), nal_type}});
  return true;
}

bool OpenFragments::close(std::uint32_t ssrc) {
  const std::size_t held = index_of(ssrc);
  if (held == entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(held));
  return true;
}

std::size_t OpenFragments::index_of(std::uint32_t ssrc) const {
  std::size_t index = 0;
  while (index < entries_.size() && entries_[index].ssrc != ssrc) ++index;
  return index;
}

}  // namespace korvane::media
