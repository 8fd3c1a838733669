#include "backend/probe/packet_pipeline.hpp"

#include <string>

#include "common/ascii.hpp"

namespace korvane::backend::probe {
namespace {

void deliver_units(LegContext& leg, const media::MediaEvents& events, double offset_ms) {
  for (const auto& event : events) {
    if (const auto* unit = event.unit()) leg.builder.on_media_unit(*unit, offset_ms);
  }
}

domain::DiagnosticFinding no_rtp_finding(bool udp) {
  domain::DiagnosticFinding finding;
  finding.id = "no-rtp-after-play";
  finding.boundary = udp ? domain::FailureBoundary::Transport : domain::FailureBoundary::Network;
  finding.severity = domain::Severity::Error;
  finding.confidence = 94;
  finding.title = udp ? "PLAY succeeded but 0 UDP RTP packets arrived" : "PLAY succeeded but 0 RTP packets arrived";
  finding.detail = "Media receive window elapsed without any incoming RTP frames.";
  finding.root_cause = udp ? "Firewall/NAT blocked inbound UDP media ports or camera routed RTP to an unreachable address."
                           : "Camera encoder did not begin sending interleaved RTP data after PLAY.";
  finding.fix_action = udp ? "Force RTP-over-TCP interleaved (-rtsp_transport tcp)."
                           : "Verify camera stream channel status, encoder profile, and RTSP server logs.";
  return finding;
}

}  // namespace

void ingest_rtp_packet(LegContext& leg, std::uint64_t packet_number, std::uint8_t channel, media::ByteView packet) {
  const double offset_ms = leg.offset_ms();
  // A view into the packet, which outlives this call: no copy per packet.
  const auto payload = media::RtpAnalyzer::payload_of(packet);
  const bool is_video = leg.analyzer.channel_is_video(channel);

  media::RtpPacketSummary& summary = leg.rtp_summary;
  if (!leg.analyzer.analyze_packet_now_into(summary, "rtp-" + std::to_string(packet_number), channel, packet).ok()) {
    return;
  }
  // The summary already carries every stream's statistics: hand those over, not a second copy.
  std::vector<media::RtpStreamStats> stats;
  if (!summary.events.empty()) {
    if (auto* carried = std::get_if<media::MediaEvent::StreamStats>(&summary.events.front().value)) {
      stats = std::move(carried->streams);
    }
  }
  const bool analysed = leg.builder.on_rtp_packet(summary, offset_ms, std::move(stats), is_video);
  if (!payload || !is_video || !analysed) return;

  const media::MediaTrack* track = leg.analyzer.channel_track(channel);
  leg.builder.accumulate_payload(track ? std::string_view(track->codec) : std::string_view("H264"), *payload);
  if (leg.analyzer.channel_is_h265(channel)) {
    leg.h265.push_packet_into(leg.media_events, summary, *payload);
  } else {
    leg.h264.push_packet_into(leg.media_events, summary, *payload);
  }
  deliver_units(leg, leg.media_events, offset_ms);
}

void add_outcome_findings(LegContext& leg, bool udp) {
  const double offset_ms = leg.offset_ms();
  deliver_units(leg, leg.h264.flush(), offset_ms);
  deliver_units(leg, leg.h265.flush(), offset_ms);
  if (leg.builder.rtp_received() != 0) return;
  leg.builder.add_finding(no_rtp_finding(udp));
}

}  // namespace korvane::backend::probe
