#pragma once
// The fragmented NAL units still open, one per SSRC, of one depacketizer. A stream has at most
// a few SSRCs, so a short list searched in order beats a hash map, which allocates and frees
// a node for every fragmented unit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "codecs/media_event.hpp"
#include "rtp/rtp_packet_summary.hpp"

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

  // What a continuation fragment (start bit clear) finds for its SSRC.
  enum class Step : std::uint8_t {
    NoneOpen,   // no start to continue
    Follows,    // the next fragment of the open unit (a repeat or a late one adds nothing missing)
    AfterGap,   // a fragment of the open unit, with sequence numbers missing before it
    OtherUnit,  // a fragment of another picture: the open unit never saw its end
  };

  // Opens the SSRC's fragment, replacing one it has open (which keeps its place in the order).
  // Returns false, and keeps nothing, when kMaxOpenFragments other SSRCs have one open.
  bool open(std::uint32_t ssrc, std::string_view packet_id, std::uint8_t nal_type, std::uint32_t rtp_timestamp = 0,
            std::uint16_t sequence = 0);
  // Closes the SSRC's fragment; returns whether it had one open.
  bool close(std::uint32_t ssrc);
  bool contains(std::uint32_t ssrc) const { return index_of(ssrc) < entries_.size(); }

  // Places a continuation fragment against the unit open for its SSRC, and moves that unit on
  // to the fragment's sequence number. All fragments of a unit carry its RTP timestamp.
  Step follow(const RtpPacketSummary& fragment);

  // The unit that reports the fragment open for the SSRC of `packet` as never ended, when
  // `packet` does not continue it: named by the open unit's timestamp (so it joins that unit's
  // frame) and by the id of `packet`, the first packet after the unit's lost end. None when the
  // SSRC has no fragment open. The fragment stays open.
  std::optional<MediaUnit> cut_off(common::VideoCodec codec, const RtpPacketSummary& packet) const;
  // Reports the fragment open for the SSRC of `packet` as cut short by it (see cut_off) into
  // `out`, and closes it.
  void end_cut_off(common::VideoCodec codec, const RtpPacketSummary& packet, MediaEvents& out);
  // Takes a continuation fragment of a NAL unit of `nal_type`: into `out` go the unit of another
  // picture it cut short, the fragment itself when its unit lost its start or fragments before
  // it, and the unit's end when `end` is set.
  void continue_unit(common::VideoCodec codec, const RtpPacketSummary& fragment, std::uint8_t nal_type, bool end,
                     MediaEvents& out);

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
