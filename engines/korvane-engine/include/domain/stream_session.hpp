#pragma once
// One analysed RTSP stream: what every producer (probe, capture replay, archive, examples)
// makes and every consumer reads.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/codec_name.hpp"
#include "domain/probe_source.hpp"
#include "domain/session_records.hpp"

namespace korvane::domain {

// The session builder appends NAL units to annex_b only while it stays within this size.
inline constexpr std::size_t kMaxAnnexBBytes = 16 * 1024 * 1024;
// The session builder keeps at most this many RTP packet rows over all streams.
inline constexpr std::size_t kMaxRtpPacketRows = 25'000;

struct StreamSession {
  std::string session_id;
  std::string created_at;  // RFC 3339 UTC
  double duration_ms = 0;
  ProbeSource source;
  std::string transport_used;
  bool auth_used = false;
  std::vector<HandshakeStep> handshake;
  std::vector<RtspExchangeRecord> messages;
  std::vector<SdpTrackSummary> sdp_tracks;
  std::vector<RtpPacketRecord> rtp_packets;
  std::vector<RtcpPacketRecord> rtcp_packets;
  std::vector<RtpStreamMetrics> rtp_metrics;
  std::vector<TelemetryPoint> telemetry;
  std::vector<AccessUnitFrame> access_units;
  VideoStreamSpec video_spec;
  std::optional<DualTransportSummary> dual_transport;  // only in a merged auto-dual session
  std::vector<DiagnosticFinding> findings;
  // Sorted by key in ascending byte order, each key once.
  std::map<std::string, std::string> metadata;

  // The depacketized video as Annex-B (start code 00 00 00 01 before each NAL unit). Kept
  // in memory only: the JSON form leaves it out and the archive stores it beside the session.
  std::vector<std::uint8_t> annex_b;

  // Figures and labels every page and report shows (session_figures.cpp).
  static StreamSession empty();
  std::string source_label() const;
  std::string display_target() const;
  std::uint64_t received_rtp_packets() const;
  std::uint64_t total_lost_packets() const;
  double loss_ratio_pct() const;
  // The largest jitter of the streams' metrics and of the telemetry series, never below 0.
  double peak_jitter_ms() const;
  double total_bitrate_kbps() const;
  common::VideoCodec video_codec() const;  // H.265 when the stored codec names it, else H.264
  std::string codec_family() const;  // "h265" or "h264"
  std::string video_spec_summary() const;
  std::optional<std::string> resolution_text() const;  // "1920×1080"

  bool operator==(const StreamSession&) const = default;
};

}  // namespace korvane::domain
