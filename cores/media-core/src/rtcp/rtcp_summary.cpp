/*
 * Builds a summary of an RTCP frame from its first header, with problems noted as a warning
 * instead of a failure. A malformed frame therefore still yields a summary with its id, time and
 * channel.
 */
#include "rtcp/rtcp_summary.hpp"

#include <utility>

#include "common/network_order.hpp"

namespace korvane::media::rtcp {
namespace {

constexpr std::size_t kFixedHeaderBytes = 4;
constexpr std::size_t kBytesWithSsrc = 8;
constexpr unsigned kRtcpVersion = 2;

}  // namespace

std::string packet_type_name(std::uint8_t packet_type) {
  switch (packet_type) {
    case 200: return "Sender Report";
    case 201: return "Receiver Report";
    case 202: return "SDES";
    case 203: return "BYE";
    case 204: return "APP";
    case 205: return "RTPFB";
    case 206: return "PSFB";
    case 207: return "XR";
    default: return "Unknown";
  }
}

RtcpSummary summarize_packet(std::string id, std::uint8_t channel,
                             std::span<const std::uint8_t> frame, const common::Clock& clock) {
  RtcpSummary summary;
  summary.id = std::move(id);
  summary.captured_at = common::rfc3339_millis(clock.now());
  summary.channel = channel;

  // Here the type, length and SSRC keep their initial values, and the type name is looked up from
  // that initial type.
  if (frame.size() < kFixedHeaderBytes) {
    summary.warning = "RTCP packet shorter than fixed header";
  } else {
    const unsigned version = frame[0] >> 6;
    if (version != kRtcpVersion) {
      summary.warning = "unsupported RTCP version " + std::to_string(version);
    }
    summary.packet_type = frame[1];
    summary.length_words = common::read_be16(frame, 2);
    // The length field counts 32-bit words minus one, so 6 means 28 bytes.
    const std::size_t declared_bytes = (std::size_t{summary.length_words} + 1) * 4;
    if (declared_bytes > frame.size()) {
      // This replaces a version warning, as the summary holds one warning. A frame longer than
      // declared gets none.
      summary.warning = "RTCP length says " + std::to_string(declared_bytes) +
                        " bytes but frame has " + std::to_string(frame.size()) + " bytes";
    }
    // A frame of 4 to 7 bytes has a header but no complete SSRC, so the field stays unset.
    if (frame.size() >= kBytesWithSsrc) summary.ssrc = common::read_be32(frame, 4);
  }
  summary.packet_type_name = packet_type_name(summary.packet_type);
  return summary;
}

}  // namespace korvane::media::rtcp
