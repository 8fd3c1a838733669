#pragma once
// Writes the media-unit and codec-state events of one RTP packet's payload over the events
// of the caller's previous result, so a caller that keeps its event list from packet to
// packet allocates no new texts: at millions of packets a second, allocating and freeing
// each unit's texts costs more than classifying it. Events left over from a longer earlier
// result are kept aside for the next longer one.
#include <cstddef>
#include <string_view>
#include <vector>

#include "codecs/media_event.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::media {

// Enough room for the units of a typical packet, so the list grows once.
inline constexpr std::size_t kTypicalUnitsPerPacket = 4;

class EventRecycler {
 public:
  // Starts a result in `out`; the events already there are written over from the front.
  void begin() { written_ = 0; }
  // Appends a unit of `packet`; `detail` is null for units without one.
  void append_unit(MediaEvents& out, const char* codec, std::string_view label, std::string_view message,
                   const RtpPacketSummary& packet, const char* detail = nullptr);
  void append_codec_state(MediaEvents& out, const H264CodecState& state);
  // Ends the result: the events of the earlier result not written over are set aside and removed.
  void finish(MediaEvents& out);

 private:
  // A packet rarely carries more units; the few that do should not leave a large pool behind.
  static constexpr std::size_t kMaxKept = 64;

  // The event at the write position made to hold a `Kind`, from what it held or from one set
  // aside; null when there is neither, and the caller builds one.
  template <typename Kind>
  Kind* reusable_slot(MediaEvents& out, std::vector<Kind>& spare);
  template <typename Kind>
  void place(MediaEvents& out, Kind&& built);
  void set_aside(MediaEvent& event);

  std::size_t written_ = 0;
  std::vector<MediaEvent::Unit> spare_units_;
  std::vector<MediaEvent::CodecState> spare_states_;
};

}  // namespace korvane::media
