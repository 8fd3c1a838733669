/*
 * Holds the rules that turn a session's measurements into diagnostic findings. A rule first tests
 * its evidence and returns nothing if that is absent or unremarkable; otherwise it starts from
 * finding and adds the texts and evidence references. The rules keep no state and leave the
 * session unchanged. Only no_rtp_media also looks at the findings gathered so far, which is why it
 * runs after the others. Diagnosis matches findings by id to suppress repeats, so renaming an id
 * would let a session stored with the old one show both.
 */
#include "domain/diagnosis/findings_catalogue.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii.hpp"
#include "common/decimal.hpp"

namespace korvane::domain::diagnosis {
namespace {

// Texts and evidence are left for the rule to fill in. Confidence does more than inform: among
// findings of equal severity the higher one sorts first and supplies the verdict. Of three Errors,
// blocked UDP (98) leads missing parameter sets (96), which lead packet loss (95).
DiagnosticFinding finding(std::string id, FailureBoundary boundary, Severity severity, std::uint8_t confidence) {
  DiagnosticFinding f;
  f.id = std::move(id);
  f.boundary = boundary;
  f.severity = severity;
  f.confidence = confidence;
  return f;
}

// Uppercase, so that "h264" passes the comparisons below; the titles of the codec findings show
// this form too.
std::string codec_key(const StreamSession& session) { return common::ascii_uppercase(session.video_spec.codec); }

// An exact, case-sensitive match.
bool has_entry(const std::vector<std::string>& list, std::string_view entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

// Only for the codecs whose parameter sets the depacketizer tracks, and only once media
// arrived: without packets, missing SPS/PPS says nothing about the camera.
bool parameter_set_test_applies(const StreamSession& session) {
  const std::string key = codec_key(session);
  return (key == "H264" || key == "H265" || key == "HEVC") && session.received_rtp_packets() > 0;
}

// ["SPS", "PPS"]: the list as a reader would type it, with quotes and backslashes escaped
// and other control bytes as \u00XX so the text stays on one line.
std::string bracketed_list(const std::vector<std::string>& entries) {
  std::string out = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    for (const char c : entries[i]) {
      // Where plain char is signed, the bytes of UTF-8 text are negative and would pass the test
      // for control bytes below; as unsigned values they are copied unchanged.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (byte < 0x20 || byte == 0x7F) {
        char escaped[7];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        out += escaped;
      } else {
        out += c;
      }
    }
    out += '"';
  }
  out += ']';
  return out;
}

// The media came over the RTSP connection (interleaved), as the recipes read the transport.
bool carried_over_tcp(const StreamSession& session) {
  return common::ascii_ifind(session.transport_used, "TCP") != std::string_view::npos;
}

}  // namespace

std::optional<DiagnosticFinding> udp_blocked_tcp_ok(const StreamSession& session) {
  const auto& dual = session.dual_transport;
  // Both transports must have been tried, with opposite outcomes. A UDP path that was never probed
  // says nothing about being blocked, and one that failed along with TCP points elsewhere.
  if (!dual || !dual->tcp_probed || !dual->udp_probed || !dual->tcp_ok || dual->udp_ok) return std::nullopt;

  auto f = finding("transport-udp-blocked-tcp-ok", FailureBoundary::Transport, Severity::Error, 98);
  f.title = "UDP media blocked \u2014 TCP interleaved succeeds";
  f.detail = "TCP delivered " + std::to_string(dual->tcp_rtp_packets) + " RTP packets (" + dual->tcp_status +
             "); UDP negotiated but delivered " + std::to_string(dual->udp_rtp_packets) + " packets (" +
             dual->udp_status + ").";
  f.root_cause = "Firewall, NAT, or VLAN ACL drops inbound UDP RTP ports while TCP port 554 remains open.";
  f.fix_action =
      "Force RTP-over-TCP interleaved (-rtsp_transport tcp / rtsp_transport=tcp in VMS, OpenCV, FFmpeg, or go2rtc) "
      "or allow UDP server_port traffic.";
  f.evidence_refs = {"dual-transport"};
  return f;
}

// The streams' lost counts are network loss: a live probe keeps what its own kernel dropped
// out of them and reports those drops apart.
std::optional<DiagnosticFinding> rtp_loss_cascade(const StreamSession& session) {
  const std::uint64_t lost = session.total_lost_packets();
  if (session.rtp_metrics.empty() || lost == 0) return std::nullopt;

  const double loss = session.loss_ratio_pct();
  const std::uint64_t corrupted = session.video_spec.corrupted_frames;
  // A single corrupted frame is visible damage, however small the loss.
  const Severity severity = (loss < 1.0 && corrupted == 0) ? Severity::Warning : Severity::Error;

  auto f = finding("network-rtp-loss-cascade", FailureBoundary::Network, severity, 95);
  f.title = "RTP packet loss (" + std::to_string(lost) + " lost, " + common::fixed(loss, 2) + "%)";
  f.detail = "Sequence gaps dropped " + std::to_string(lost) + " RTP packets (max jitter " +
             common::fixed(session.peak_jitter_ms(), 1) + " ms).";
  if (corrupted > 0) {
    // Keeps a zero out of the denominator shown to the reader when no total was counted.
    const std::uint64_t frames = session.video_spec.total_frames == 0 ? 1 : session.video_spec.total_frames;
    f.detail += " Loss propagated across " + std::to_string(corrupted) + "/" + std::to_string(frames) +
                " frames until the next IDR keyframe.";
  }
  if (carried_over_tcp(session)) {
    // TCP delivers every byte it was given: the packets never entered the connection.
    f.root_cause =
        "The camera or a relay dropped RTP packets before they entered the TCP connection: its send queue overflowed "
        "when the link or the client fell behind the bitrate.";
    f.fix_action =
        "Cap VBR peak bitrate or lower the camera's bitrate to fit the link headroom, and shorten camera GOP interval "
        "(e.g. 1\u20132 s) to limit visual smearing.";
  } else {
    f.root_cause =
        "Wi-Fi interference, switch buffer drops, UDP socket buffer overflow, or camera bitrate bursts exceeding link "
        "headroom.";
    // Switching to TCP is advised only in this branch, since a session in the other one already
    // uses it.
    f.fix_action =
        "Switch client to TCP interleaved, shorten camera GOP interval (e.g. 1\u20132 s) to limit visual smearing, or "
        "cap VBR peak bitrate.";
  }
  // Cites the first four rows marked with a warning, in stored order, so that a lossy capture does
  // not flood the finding with references. There may be fewer, or none.
  for (const auto& row : session.rtp_packets) {
    if (f.evidence_refs.size() == 4) break;
    if (row.warning) f.evidence_refs.push_back(row.id);
  }
  return f;
}

std::optional<DiagnosticFinding> long_gop_interval(const StreamSession& session) {
  const auto& gop_ms = session.video_spec.gop_ms;
  // The negated comparison also turns away a NaN, which a plain "<= 3500.0" would let through.
  // Exactly 3500 ms earns no finding; 3600 ms does and reads as "3.6 s".
  if (!gop_ms || !(*gop_ms > 3500.0)) return std::nullopt;

  const std::string seconds = common::fixed(*gop_ms / 1000.0, 1);
  auto f = finding("codec-long-gop-interval", FailureBoundary::Codec, Severity::Warning, 90);
  f.title = "Long GOP interval (" + seconds + " s) delays stream startup";
  f.detail = "Keyframes arrive every ~" + seconds + " s (" + std::to_string(session.video_spec.gop_frames.value_or(0)) +
             " frames). Clients joining mid-GOP stall with a black screen until the next IDR.";
  f.root_cause =
      "Camera I-frame interval is tuned for storage compression rather than fast live decode or AI inference join "
      "latency.";
  f.fix_action = "Set camera I-frame / GOP interval to 1\u20132 seconds (e.g., 25\u201350 frames at 25 fps) in encoder settings.";
  f.evidence_refs = {"video-gop"};
  return f;
}

// One missing set is enough, and the detail lists what was seen: with only SPS present it reads
// ["SPS"]. This rule and no_idr_captured exclude each other, as the latter requires both sets.
std::optional<DiagnosticFinding> missing_parameter_sets(const StreamSession& session) {
  if (!parameter_set_test_applies(session)) return std::nullopt;
  const auto& sets = session.video_spec.parameter_sets;
  if (has_entry(sets, "SPS") && has_entry(sets, "PPS")) return std::nullopt;

  auto f = finding("codec-missing-param-sets", FailureBoundary::Codec, Severity::Error, 96);
  f.title = codec_key(session) + " missing SPS/PPS parameter sets";
  f.detail = "Observed parameter sets: " + bracketed_list(sets) +
             ". Decoders cannot initialize without complete sequence/picture headers.";
  f.root_cause = "Camera omits sprop-parameter-sets from SDP and fails to repeat SPS/PPS before IDR frames.";
  f.fix_action =
      "Enable in-band SPS/PPS repetition on IDR in camera firmware, or pass out-of-band SDP extradata to the decoder.";
  f.evidence_refs = {"sdp-video"};
  return f;
}

std::optional<DiagnosticFinding> no_idr_captured(const StreamSession& session) {
  if (!parameter_set_test_applies(session)) return std::nullopt;
  const auto& sets = session.video_spec.parameter_sets;
  // Without the parameter sets the absent keyframe is not reported, because missing_parameter_sets
  // already covers that session with an Error.
  if (!has_entry(sets, "SPS") || !has_entry(sets, "PPS") || session.video_spec.idr_count != 0) return std::nullopt;

  auto f = finding("codec-no-idr-captured", FailureBoundary::Codec, Severity::Warning, 86);
  f.title = codec_key(session) + " keyframe (IDR/CRA) never arrived";
  f.detail = "Parameter sets exist, but no IDR/CRA keyframe arrived within the capture window.";
  f.root_cause = "GOP interval exceeds probe window, or camera requires an intra-refresh / longer wait before emitting an IDR.";
  f.fix_action = "Increase probe duration to 6\u201310 s or reduce the camera's keyframe interval.";
  f.evidence_refs = {"video-gop"};
  return f;
}

std::optional<DiagnosticFinding> high_jitter(const StreamSession& session) {
  const double peak = session.peak_jitter_ms();
  // Here the limit is inclusive: a peak of exactly 25.0 ms earns the finding, 24.9 ms does not. A
  // NaN fails the comparison and earns none.
  if (!(peak >= 25.0)) return std::nullopt;

  const std::string jitter = common::fixed(peak, 1);
  auto f = finding("network-high-jitter", FailureBoundary::Network, Severity::Warning, 88);
  f.title = "Elevated RTP jitter (" + jitter + " ms)";
  f.detail = "Inter-arrival jitter reached " + jitter + " ms, risking decoder frame drops or micro-stutters.";
  f.root_cause = "Wireless contention, congested uplink, or camera encoder frame pacing bursts.";
  f.fix_action = "Increase client jitter buffer (e.g., 150\u2013300 ms) or move the camera to wired PoE Ethernet.";
  f.evidence_refs = {"rtp-jitter"};
  return f;
}

// The fallback for control traffic without media. It takes the earlier findings because a
// Transport finding among them already explains the silence, and a second one would only repeat
// the blame. That includes findings stored with the session, since diagnosis puts those in the
// list first.
std::optional<DiagnosticFinding> no_rtp_media(const StreamSession& session,
                                              std::span<const DiagnosticFinding> found_so_far) {
  // Without messages there is no control exchange to report on. A session with a dual transport
  // record is left out whatever its outcome, and a single received packet is enough to rule the
  // finding out.
  if (session.messages.empty() || session.dual_transport || session.received_rtp_packets() != 0) return std::nullopt;
  const bool transport_blamed = std::any_of(found_so_far.begin(), found_so_far.end(), [](const auto& f) {
    return f.boundary == FailureBoundary::Transport;
  });
  if (transport_blamed) return std::nullopt;

  auto f = finding("transport-no-rtp-media", FailureBoundary::Transport, Severity::Warning, 85);
  f.title = "RTSP control captured without matching RTP media packets";
  f.detail = "Captured " + std::to_string(session.messages.size()) + " RTSP control message(s) (" +
             session.transport_used + "), but 0 RTP packets arrived on the negotiated media channel.";
  f.root_cause =
      "Capture only includes RTSP signaling, or firewall/NAT dropped inbound UDP RTP packets after SETUP/PLAY.";
  f.fix_action =
      "Run a live Auto TCP+UDP probe against the camera, or capture both TCP 554 and UDP RTP ports without a narrow "
      "display filter.";
  // Cites the opening messages, two at most; the size test covers a session with just one.
  for (std::size_t i = 0; i < session.messages.size() && i < 2; ++i) f.evidence_refs.push_back(session.messages[i].id);
  return f;
}

}  // namespace korvane::domain::diagnosis
