// Capture bytes in, session out: whatever the file holds, the replay either refuses it with a
// text or yields a session whose figures are finite and whose bounds hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "backend/replay/capture_replay.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<korvane::domain::DiagnosticFinding> keep_findings(const korvane::domain::StreamSession& session) {
  return session.findings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto result = korvane::backend::replay::replay_capture("fuzz.pcap", std::span<const std::uint8_t>(data, size),
                                                       keep_findings);
  if (!result.ok()) {
    check(!result.error_text().empty());
    return 0;
  }
  const auto& session = *result;
  check(std::isfinite(session.duration_ms));
  check(session.rtp_packets.size() <= korvane::domain::kMaxRtpPacketRows);
  check(session.annex_b.size() <= korvane::domain::kMaxAnnexBBytes);
  check(session.access_units.size() <= 360);
  check(session.telemetry.size() <= 601);
  for (const auto& point : session.telemetry) check(std::isfinite(point.bitrate_kbps) && std::isfinite(point.jitter_ms));
  for (const auto& metrics : session.rtp_metrics) {
    check(std::isfinite(metrics.jitter_ms) && std::isfinite(metrics.bitrate_kbps) && std::isfinite(metrics.loss_ratio_pct));
  }
  check(session.metadata.contains("capture.end"));
  return 0;
}
