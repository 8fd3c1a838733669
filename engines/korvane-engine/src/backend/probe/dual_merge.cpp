/*
 * Condenses the results of a TCP leg and a UDP leg into one summary with a winner, and attaches it
 * to the session that survives. record_leg fills one side of the summary through references, the
 * two ok flags pick the verdict, and the results are moved from only after all reading is done.
 * When both legs returned a session, TCP becomes the primary and UDP the secondary; when neither
 * did, the summary is discarded.
 */
#include "backend/probe/dual_merge.hpp"

#include <optional>
#include <string>
#include <utility>

#include "domain/diagnosis/diagnosis.hpp"
#include "domain/metadata_keys.hpp"

namespace korvane::backend::probe {
namespace {

// One leg's side of the summary: the tcp_ or the udp_ fields.
struct LegFields {
  bool& probed;
  bool& ok;
  std::optional<double>& handshake_ms;
  std::uint64_t& rtp_packets;
  std::optional<double>& ttff_ms;
  std::string& status;
};

void record_leg(const LegResult& leg, bool udp, LegFields side) {
  side.probed = true;
  if (!leg.ok()) {
    side.status = leg.error_text();
    return;
  }
  const auto& session = *leg;
  side.rtp_packets = session.received_rtp_packets();
  // A leg that finished its handshake but received no RTP packet counts as failed in the verdict,
  // though its session is still kept.
  side.ok = side.rtp_packets > 0;
  for (const auto& step : session.handshake) {
    // Takes the first step labelled exactly PLAY, accepted or not; an authenticated retry is
    // labelled "PLAY (Auth)" and passed over.
    if (step.stage_label == "PLAY") {
      side.handshake_ms = step.offset_ms;
      break;
    }
  }
  side.ttff_ms = session.video_spec.time_to_first_rtp_ms;
  if (side.ok) {
    side.status = "200 OK \u00b7 " + std::to_string(side.rtp_packets) + " RTP pkts";
  } else if (!session.findings.empty()) {
    side.status = session.findings.front().title;
  } else {
    side.status = udp ? "SETUP 200 \u00b7 0 UDP RTP packets (timeout)" : "0 RTP packets received";
  }
}

}  // namespace

ProbeOutcome merge_dual_transport(LegResult tcp, LegResult udp) {
  domain::DualTransportSummary summary;
  record_leg(tcp, false, {summary.tcp_probed, summary.tcp_ok, summary.tcp_handshake_ms, summary.tcp_rtp_packets,
                          summary.tcp_ttff_ms, summary.tcp_status});
  record_leg(udp, true, {summary.udp_probed, summary.udp_ok, summary.udp_handshake_ms, summary.udp_rtp_packets,
                         summary.udp_ttff_ms, summary.udp_status});
  if (udp.ok()) {
    const auto& metadata = udp->metadata;
    if (auto stun = metadata.find(domain::metadata_keys::kStun); stun != metadata.end()) summary.stun_detail = stun->second;
    auto nat = metadata.find(domain::metadata_keys::kNat);
    summary.stun_nat_detected = nat != metadata.end() && nat->second == "true";
  }
  if (summary.tcp_ok && summary.udp_ok) {
    summary.winner = "TCP Interleaved (Both OK)";
    summary.recommendation = "Both TCP and UDP deliver media cleanly; prefer TCP across firewalls/NAT.";
  } else if (summary.udp_ok) {
    summary.winner = "UDP Unicast";
    summary.recommendation = "Server delivered UDP RTP while TCP failed; use UDP unicast or enable TCP on camera.";
  } else if (summary.tcp_ok) {
    summary.winner = "TCP Interleaved";
    summary.recommendation = "UDP media is blocked or dropped; force TCP interleaved (-rtsp_transport tcp).";
  } else {
    summary.winner = "None (Both Failed)";
    summary.recommendation = "Inspect authentication, URL path, and camera RTSP service availability.";
  }

  DualTransportOutcome outcome;
  if (tcp.ok()) {
    outcome.primary = std::move(*tcp);
    if (udp.ok()) outcome.secondary = std::move(*udp);
  } else if (udp.ok()) {
    outcome.primary = std::move(*udp);
  } else {
    return tcp.error();
  }
  outcome.primary.dual_transport = std::move(summary);
  // Runs after the summary is attached, so that diagnose can see it; the primary's earlier list is
  // overwritten.
  outcome.primary.findings = domain::diagnosis::diagnose(outcome.primary).findings;
  return outcome;
}

}  // namespace korvane::backend::probe
