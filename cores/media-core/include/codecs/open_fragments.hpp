#pragma once
// The fragmented NAL units still open, one per SSRC, of one depacketizer. A stream has at most
// a few SSRCs, so a short list searched in order beats a hash map, which allocates and frees
// a node for every fragmented unit.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "codecs/media_event.hpp"

namespace korvane::media {

// The most SSRCs with an open fragment one depacketizer keeps. A capture full of fragment
// starts with random SSRCs (noise, an attack) would otherwise grow the list without bound.
inline constexpr std::size_t kMaxOpenFragments = 64;

class OpenFragments {
 public:
  struct Entry {
    std::uint32_t ssrc = 0;
    FuStart start;
  };

  // Opens the SSRC's fragment, replacing one it has open (which keeps its place in the order).
  // Returns false, and keeps nothing, when kMaxOpenFragments other SSRCs have one open.
  bool open(std::uint32_t ssrc, std::string_view packet_id, std::uint8_t nal_type);
  // Closes the SSRC's fragment; returns whether it had one open.
  bool close(std::uint32_t ssrc);
  bool contains(std::uint32_t ssrc) const { return index_of(ssrc) < entries_.size(); }

  // Newest first, by when each SSRC's fragment was opened (a replacement keeps its place):
  // the order a node map reported them in for a handful of SSRCs.
  template <typename Visit>
  void for_each_newest_first(Visit&& visit) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) visit(it->ssrc, it->start);
  }

 private:
  // The index of the SSRC's entry, or entries_.size() when it has none.
  std::size_t index_of(std::uint32_t ssrc) const;

  std::vector<Entry> entries_;  // oldest first
};

}  // namespace korvane::media
