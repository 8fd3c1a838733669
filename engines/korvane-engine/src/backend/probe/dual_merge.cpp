#include "backend/probe/dual_merge.hpp"

#include <optional>
#include <string>
#include <utility>

#include "domain/diagnosis/diagnosis.hpp"
#include "domain/metadata_keys.hpp"

namespace korvane::backend::probe {
namespace {

struct LegFigures {
  std::uint64_t rtp_packets = 0;
  bool ok = false;
  std::optional<double> handshake_ms;
  std::optional<double> ttff_ms;
  std::string status;
};

LegFigures figures_of(const LegResult& leg, bool udp) {
  LegFigures figures;
  if (!leg.ok()) {
    figures.status = leg.error_text();
    return figures;
  }
  const auto& session = *leg;
  figures.rtp_packets = session.received_rtp_packets();
  figures.ok = figures.rtp_packets > 0;
  for (const auto& step : session.handshake) {
    if (step.stage_label == "PLAY") {
      figures.handshake_ms = step.offset_ms;
      break;
    }
  }
  figures.ttff_ms = session.video_spec.time_to_first_rtp_ms;
  if (figures.ok) {
    figures.status = "200 OK \u00b7 " + std::to_string(figures.rtp_packets) + " RTP pkts";
  } else if (!session.findings.empty()) {
    figures.status = session.findings.front().title;
  } else {
    figures.status = udp ? "SETUP 200 \u00b7 0 UDP RTP packets (timeout)" : "0 RTP packets received";
  }
  return figures;
}

}  // namespace

ProbeOutcome merge_dual_transport(LegResult tcp, LegResult udp) {
  const LegFigures t = figures_of(tcp, false);
  const LegFigures u = figures_of(udp, true);

  domain::DualTransportSummary summary;
  summary.tcp_probed = true;
  summary.tcp_ok = t.ok;
  summary.tcp_handshake_ms = t.handshake_ms;
  summary.tcp_rtp_packets = t.rtp_packets;
  summary.tcp_ttff_ms = t.ttff_ms;
  summary.tcp_status = t.status;
  summary.udp_probed = true;
  summary.udp_ok = u.ok;
  summary.udp_handshake_ms = u.handshake_ms;
  summary.udp_rtp_packets = u.rtp_packets;
  summary.udp_ttff_ms = u.ttff_ms;
  summary.udp_status = u.status;
  if (udp.ok()) {
    const auto& metadata = udp->metadata;
    if (auto stun = metadata.find(domain::metadata_keys::kStun); stun != metadata.end()) summary.stun_detail = stun->second;
    auto nat = metadata.find(domain::metadata_keys::kNat);
    summary.stun_nat_detected = nat != metadata.end() && nat->second == "true";
  }
  if (t.ok && u.ok) {
    summary.winner = "TCP Interleaved (Both OK)";
    summary.recommendation = "Both TCP and UDP deliver media cleanly; prefer TCP across firewalls/NAT.";
  } else if (u.ok) {
    summary.winner = "UDP Unicast";
    summary.recommendation = "Server delivered UDP RTP while TCP failed; use UDP unicast or enable TCP on camera.";
  } else if (t.ok) {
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
  outcome.primary.findings = domain::diagnosis::diagnose(outcome.primary).findings;
  return outcome;
}

}  // namespace korvane::backend::probe
