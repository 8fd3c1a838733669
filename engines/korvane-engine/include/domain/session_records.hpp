/*
 * Plain value types for what a session records, from the RTSP exchange and SDP tracks through
 * packets, streams and frames to the findings. They have no behaviour beyond member-by-member
 * equality, so they need no order of calls. An empty optional means no value is held, and it
 * compares unequal to a held zero or empty string. Links between records are text ids, not
 * pointers: copying or moving a list leaves them intact, but nothing here checks that the target
 * exists.
 */
#pragma once
// The records of a session. Field order is declaration order: the order of the JSON keys
// and of the array form.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/enums.hpp"

namespace korvane::domain {

struct HandshakeStep {
  std::string id;
  std::string stage_label;
  std::string direction;  // "client -> server" or "server -> client"
  std::string summary;
  std::optional<std::uint16_t> status_code;
  double offset_ms = 0;
  std::optional<double> rtt_ms;
  Severity severity = Severity::Info;
  std::string detail;
  std::optional<std::string> message_id;  // the id of the RtspExchangeRecord behind the step
  // Doubles are compared exactly, so offsets that differ only by rounding make two steps unequal,
  // and a NaN makes a step unequal to itself.
  bool operator==(const HandshakeStep&) const = default;
};

using HeaderPair = std::pair<std::string, std::string>;

struct RtspExchangeRecord {
  std::string id;
  double offset_ms = 0;
  std::string direction;
  std::string method_or_status;
  std::optional<std::string> related_method;
  std::optional<std::string> cseq;
  std::optional<std::string> session;
  std::optional<std::string> transport;
  std::optional<std::string> content_type;
  std::uint64_t body_length = 0;
  // A list of pairs, unlike a map, keeps repeated header names; equality depends on their order
  // too.
  std::vector<HeaderPair> headers;  // message order, secret values redacted
  std::string raw_redacted;
  std::vector<std::string> warnings;
  bool operator==(const RtspExchangeRecord&) const = default;
};

struct SdpTrackSummary {
  std::string id;
  std::string media;
  std::string codec;
  // Test for presence, not for non-zero: 0 is a valid RTP payload type.
  std::optional<std::uint8_t> payload_type;
  std::optional<std::uint32_t> clock_rate;
  std::optional<std::string> control;
  std::optional<std::string> resolved_control;
  std::optional<std::string> fmtp;
  std::optional<std::string> sps_b64;
  std::optional<std::string> pps_b64;
  std::optional<std::string> vps_b64;
  std::optional<std::string> profile_level_id;
  std::optional<std::string> packetization_mode;
  std::vector<std::string> warnings;
  bool operator==(const SdpTrackSummary&) const = default;
};

struct RtpPacketRecord {
  // Goes on rising where the 16-bit `sequence` wraps from 65535 to 0. Packets not kept are counted
  // too, so it can have gaps and is no position in a stored list.
  std::uint64_t seq_index = 0;  // counts every RTP packet of the session, kept or not
  std::string id;
  double offset_ms = 0;
  std::uint8_t channel = 0;
  std::optional<std::string> track_id;
  std::uint32_t ssrc = 0;
  std::uint8_t payload_type = 0;
  std::uint16_t sequence = 0;
  // Wraps modulo 2^32: with a 90 kHz clock that is 4294967296 / 90000, about 47722 s or 13.3
  // hours, so a smaller value need not be older.
  std::uint32_t rtp_timestamp = 0;
  bool marker = false;
  std::uint64_t payload_size = 0;
  std::optional<std::string> warning;
  bool operator==(const RtpPacketRecord&) const = default;
};

struct RtcpPacketRecord {
  std::string id;
  double offset_ms = 0;
  std::uint8_t channel = 0;
  std::uint8_t packet_type = 0;
  std::string packet_type_name;
  std::optional<std::uint32_t> ssrc;
  std::uint16_t length_words = 0;
  std::optional<std::string> warning;
  bool operator==(const RtcpPacketRecord&) const = default;
};

struct RtpStreamMetrics {
  std::string stream_id;
  std::optional<std::string> track_id;
  std::optional<std::uint32_t> ssrc;
  std::optional<std::uint8_t> payload_type;
  std::uint64_t packet_count = 0;
  std::uint64_t lost_packets = 0;
  std::uint64_t duplicated_packets = 0;
  std::uint64_t reordered_packets = 0;
  double loss_ratio_pct = 0;
  double jitter_ms = 0;
  double bitrate_kbps = 0;
  double peak_bitrate_kbps = 0;
  bool operator==(const RtpStreamMetrics&) const = default;
};

struct TelemetryPoint {
  double offset_ms = 0;
  double bitrate_kbps = 0;
  double jitter_ms = 0;
  // 32 bits here but 64 in RtpStreamMetrics, so sum the points in the wider type.
  std::uint32_t lost_packets = 0;
  std::uint32_t packet_count = 0;
  bool operator==(const TelemetryPoint&) const = default;
};

struct AccessUnitFrame {
  std::uint64_t index = 0;
  std::uint32_t rtp_timestamp = 0;
  double offset_ms = 0;
  // The default is not the zero enumerator: 0 would be KeyframeIdr, making an unfilled frame look
  // like a keyframe.
  FrameKind kind = FrameKind::AudioOrOther;
  std::uint64_t total_bytes = 0;
  std::uint64_t packet_count = 0;
  std::string nal_summary;
  bool has_parameter_set = false;
  bool local_loss = false;
  bool gop_corrupted = false;
  bool fragment_incomplete = false;
  std::vector<std::string> packet_ids;
  std::vector<std::string> warnings;
  bool operator==(const AccessUnitFrame&) const = default;
};

struct VideoStreamSpec {
  std::string codec;
  std::optional<std::string> profile;
  std::optional<std::string> level;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::string> chroma_format;
  std::optional<std::uint8_t> bit_depth;
  std::optional<double> fps_estimate;
  std::optional<std::uint32_t> ref_frames;
  std::vector<std::string> parameter_sets;
  bool sps_in_sdp = false;
  bool sps_in_band = false;
  std::uint64_t idr_count = 0;
  // Held apart from `gop_ms`, and either may be missing: 30 frames with 1000 ms shows as "30 f
  // (1.00 s)", one alone as "30 f" or "1.00 s".
  std::optional<std::uint64_t> gop_frames;
  std::optional<double> gop_ms;
  std::optional<double> time_to_first_rtp_ms;
  std::optional<double> time_to_first_idr_ms;
  std::uint64_t corrupted_frames = 0;
  std::uint64_t total_frames = 0;
  bool operator==(const VideoStreamSpec&) const = default;
};

struct DualTransportSummary {
  // Read before `tcp_ok`, whose false alone does not tell a leg that failed from one never tried.
  bool tcp_probed = false;
  bool tcp_ok = false;
  std::optional<double> tcp_handshake_ms;
  std::uint64_t tcp_rtp_packets = 0;
  std::optional<double> tcp_ttff_ms;
  std::string tcp_status;
  bool udp_probed = false;
  bool udp_ok = false;
  std::optional<double> udp_handshake_ms;
  std::uint64_t udp_rtp_packets = 0;
  std::optional<double> udp_ttff_ms;
  std::string udp_status;
  bool stun_nat_detected = false;
  std::optional<std::string> stun_detail;
  std::string winner;
  std::string recommendation;
  bool operator==(const DualTransportSummary&) const = default;
};

struct DiagnosticFinding {
  std::string id;  // kebab-case, e.g. "network-high-jitter"
  FailureBoundary boundary = FailureBoundary::Inconclusive;
  Severity severity = Severity::Info;
  // Ranks findings only after errors are put first: an error at 10 precedes a warning at 90. On a
  // tie the smaller id wins.
  std::uint8_t confidence = 0;  // percent; not checked against 100
  std::string title;
  std::string detail;
  std::string root_cause;
  std::string fix_action;
  std::vector<std::string> evidence_refs;
  bool operator==(const DiagnosticFinding&) const = default;
};

}  // namespace korvane::domain
