/*
 * Assembles two complete example sessions from fixed values: a field case with blocked UDP and
 * burst loss, and a healthy baseline. field_sample builds the whole session, and baseline_sample
 * takes that result and overwrites what differs, so a change to the first also reaches the second
 * unless it is overwritten there. Handshake times, stream metrics and transport figures are typed
 * by hand and have to agree with each other and with the generated media. Each builder runs the
 * diagnosis as its last step, since the findings depend on the fields set before it.
 */
#include "domain/samples/sample_sessions.hpp"

#include <string>
#include <utility>

#include "codecs/sps/sps_info.hpp"
#include "common/base64.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/metadata_keys.hpp"
#include "domain/samples/sample_constants.hpp"
#include "domain/samples/sample_exchange.hpp"
#include "domain/samples/sample_media.hpp"

namespace korvane::domain::samples {
namespace {

std::string camera_address() { return std::string(kCameraIp) + ":" + std::to_string(kRtspPort); }

// Fills in the common case, an answer from the server with severity Ok. handshake changes the
// exceptions through steps.back() directly after the push, so such a line must stay next to its
// step.
HandshakeStep step(std::string id, std::string stage, std::string summary, std::optional<std::uint16_t> status,
                   double offset_ms, double rtt_ms, std::optional<std::string> message_id, std::string detail) {
  HandshakeStep s;
  s.id = std::move(id);
  s.stage_label = std::move(stage);
  s.direction = "server -> client";
  s.summary = std::move(summary);
  s.status_code = status;
  s.offset_ms = offset_ms;
  s.rtt_ms = rtt_ms;
  s.severity = Severity::Ok;
  s.detail = std::move(detail);
  s.message_id = std::move(message_id);
  return s;
}

// Each offset is the previous offset plus the step's own duration: 14, 14 + 9 = 23, 23 + 11 = 34,
// and so on to 89 + 53 = 142. Changing one duration moves all later offsets, and also the figures
// that repeat them in sample_video_spec and field_dual_transport. The message ids name the answers
// in the list from field_sample_exchange; steps without an RTSP message pass nullopt.
std::vector<HandshakeStep> handshake() {
  std::vector<HandshakeStep> steps;
  steps.push_back(step("hs-1", "TCP Connect", camera_address() + " established", std::nullopt, 14, 14, std::nullopt,
                       "TCP handshake succeeded in 14 ms"));
  steps.back().direction = "client -> server";
  steps.push_back(step("hs-2", "OPTIONS", "200 OK \u00B7 DESCRIBE, SETUP, PLAY, TEARDOWN", 200, 23, 9, "rtsp-2",
                       "Public methods advertised cleanly"));
  steps.push_back(step("hs-3", "DESCRIBE", "401 Unauthorized \u00B7 Digest challenge", 401, 34, 11, "rtsp-4",
                       "Realm=\"IP Camera\" Digest auth retried automatically (credentials redacted)"));
  steps.back().severity = Severity::Info;
  steps.push_back(step("hs-4", "DESCRIBE (Auth)", "200 OK \u00B7 SDP 2 tracks (H264 90kHz + PCMA 8kHz)", 200, 52, 18,
                       "rtsp-6", "sprop-parameter-sets decoded: 1920x1080 High@L4.0 25fps"));
  steps.push_back(step("hs-5", "SETUP (TCP)", "200 OK \u00B7 interleaved=0-1 \u00B7 Session=" + std::string(kRtspSession),
                       200, 64, 12, "rtsp-8", "Video track bound to TCP interleaved channels 0 (RTP) / 1 (RTCP)"));
  steps.push_back(step("hs-6", "PLAY", "200 OK \u00B7 RTP-Info seq=4101 rtptime=90000", 200, 79, 15, "rtsp-10",
                       "Stream playback active"));
  steps.push_back(step("hs-7", "First RTP", "SSRC 0x12345678 \u00B7 PT 96 \u00B7 seq 4101", std::nullopt, 89, 10,
                       std::nullopt, "First media packet arrived 10 ms after PLAY"));
  steps.push_back(step("hs-8", "First IDR", "SPS + PPS + IDR Keyframe (1920x1080 decodable)", std::nullopt, 142, 53,
                       std::nullopt, "Decoder ready in 142 ms total startup latency"));
  return steps;
}

std::vector<SdpTrackSummary> sdp_tracks(const std::string& sps_b64, const std::string& pps_b64) {
  // Ends in a slash because the relative control names are appended to it directly.
  const std::string control_base = "rtsp://" + camera_address() + "/Streaming/Channels/101/";
  SdpTrackSummary video;
  video.id = "trackID=1";
  video.media = "video";
  video.codec = "H264";
  video.payload_type = kPayloadType;
  video.clock_rate = 90000;
  video.control = "trackID=1";
  video.resolved_control = control_base + "trackID=1";
  video.fmtp = "packetization-mode=1; profile-level-id=640028; sprop-parameter-sets=" + sps_b64 + "," + pps_b64;
  video.sps_b64 = sps_b64;
  video.pps_b64 = pps_b64;
  // Repeats the value inside the fmtp text above. It reads as profile 0x64 (High) and level 0x28,
  // that is 40 or 4.0, which agrees with the fallback in sample_video_spec.
  video.profile_level_id = "640028";
  video.packetization_mode = "1";

  SdpTrackSummary audio;
  audio.id = "trackID=2";
  audio.media = "audio";
  audio.codec = "PCMA";
  audio.payload_type = 8;
  audio.clock_rate = 8000;
  audio.control = "trackID=2";
  audio.resolved_control = control_base + "trackID=2";
  return {std::move(video), std::move(audio)};
}

std::vector<RtcpPacketRecord> rtcp_rows() {
  std::vector<RtcpPacketRecord> rows;
  const double offsets[] = {520, 1520, 2520};
  for (int i = 0; i < 3; ++i) {
    // The initialiser is positional, so it depends on the member order of RtcpPacketRecord.
    // Channel 1 is the RTCP half of the interleaved pair 0-1; the RTP rows use channel 0.
    rows.push_back({"rtcp-" + std::to_string(i + 1), offsets[i], 1, 200, "SR (Sender Report)", kSsrc, 12, std::nullopt});
  }
  return rows;
}

// Nothing is checked or derived here: loss_pct has to match the counts by hand. The field sample
// passes 612 received and 6 lost, and 6 / 618 gives 0.97 percent. The stream id holds the SSRC in
// decimal.
RtpStreamMetrics metrics(std::uint64_t packets, std::uint64_t lost, std::uint64_t reordered, double loss_pct,
                         double jitter_ms, double bitrate_kbps, double peak_bitrate_kbps) {
  RtpStreamMetrics m;
  m.stream_id = "ssrc-" + std::to_string(kSsrc);
  m.track_id = "trackID=1";
  m.ssrc = kSsrc;
  m.payload_type = kPayloadType;
  m.packet_count = packets;
  m.lost_packets = lost;
  m.duplicated_packets = 0;
  m.reordered_packets = reordered;
  m.loss_ratio_pct = loss_pct;
  m.jitter_ms = jitter_ms;
  m.bitrate_kbps = bitrate_kbps;
  m.peak_bitrate_kbps = peak_bitrate_kbps;
  return m;
}

// The TCP times repeat the handshake, 79 ms for PLAY and 89 ms for the first RTP packet. UDP
// counts as failed although its SETUP got a 200, because no packet arrived; for the same reason
// udp_ttff_ms is not set.
DualTransportSummary field_dual_transport() {
  DualTransportSummary d;
  d.tcp_probed = true;
  d.tcp_ok = true;
  d.tcp_handshake_ms = 79.0;
  d.tcp_rtp_packets = 612;
  d.tcp_ttff_ms = 89.0;
  d.tcp_status = "200 OK \u00B7 612 RTP pkts";
  d.udp_probed = true;
  d.udp_ok = false;
  d.udp_handshake_ms = 84.0;
  d.udp_rtp_packets = 0;
  d.udp_status = "SETUP 200 (server_port=50012-50013) \u00B7 0 RTP pkts (timeout)";
  d.stun_nat_detected = true;
  d.stun_detail = "NAT mapped " + std::string(kClientIp) + ":54100 -> " + std::string(kPublicIp) + ":49201";
  d.winner = "TCP Interleaved";
  d.recommendation = "Force TCP interleaved (-rtsp_transport tcp) in VMS, FFmpeg, OpenCV, and go2rtc.";
  return d;
}

DualTransportSummary baseline_dual_transport() {
  DualTransportSummary d;
  d.tcp_probed = true;
  d.tcp_ok = true;
  d.tcp_handshake_ms = 54.0;
  d.tcp_rtp_packets = 618;
  d.tcp_ttff_ms = 62.0;
  d.tcp_status = "200 OK \u00B7 618 RTP pkts";
  d.udp_probed = true;
  d.udp_ok = true;
  d.udp_handshake_ms = 58.0;
  d.udp_rtp_packets = 616;
  d.udp_ttff_ms = 65.0;
  d.udp_status = "200 OK \u00B7 616 RTP pkts";
  d.stun_nat_detected = false;
  d.winner = "TCP Interleaved (0% loss)";
  d.recommendation = "Both TCP and UDP work on wired PoE; TCP recommended for firewall resilience.";
  return d;
}

// A frame with both flags counts once. With loss, frames 14 and 15 carry both and 16 to 24 only
// gop_corrupted, which gives 11.
std::uint64_t count_corrupted(const std::vector<AccessUnitFrame>& frames) {
  std::uint64_t corrupted = 0;
  for (const auto& f : frames) {
    if (f.gop_corrupted || f.local_loss) ++corrupted;
  }
  return corrupted;
}

// Replaces the three lists whole, so no lossy frame survives in the baseline. The counts in
// video_spec are not touched; the caller has to bring them in line.
void install_media(StreamSession& session, SampleMedia media) {
  session.access_units = std::move(media.access_units);
  session.rtp_packets = std::move(media.rtp_packets);
  session.telemetry = std::move(media.telemetry);
}

// The samples store what the diagnosis finds, as a probed session would.
void store_findings(StreamSession& session) {
  // The baseline arrives with the field sample's findings, so they are removed before the
  // diagnosis looks at the session.
  session.findings.clear();
  session.findings = diagnosis::diagnose(session).findings;
}

}  // namespace

// Takes the picture format from the parsed SPS, or from constants when there is none; an SPS
// without a frame rate or reference count gets 25.0 and 2. The remaining values are fixed in both
// cases. corrupted_frames and total_frames are left to the caller, which has the frame list.
VideoStreamSpec sample_video_spec(const std::optional<media::sps::SpsInfo>& sps) {
  VideoStreamSpec spec;
  spec.codec = "H264";
  if (sps) {
    spec.profile = sps->profile;
    spec.level = sps->level;
    spec.chroma_format = sps->chroma_format;
    spec.width = sps->width;
    spec.height = sps->height;
    spec.bit_depth = sps->bit_depth;
    spec.fps_estimate = sps->fps.value_or(25.0);
    spec.ref_frames = sps->ref_frames.value_or(2);
  } else {
    spec.profile = "High";
    spec.level = "L4.0";
    spec.chroma_format = "4:2:0";
    spec.width = 1920;
    spec.height = 1080;
    spec.bit_depth = 8;
    spec.fps_estimate = 25.0;
    spec.ref_frames = 2;
  }
  spec.parameter_sets = {"SPS", "PPS"};
  spec.sps_in_sdp = true;
  spec.sps_in_band = true;
  // The 64-frame timeline has its IDR frames at 0, 25 and 50.
  spec.idr_count = 3;
  spec.gop_frames = 25;
  spec.gop_ms = 1000.0;
  spec.time_to_first_rtp_ms = 89.0;
  spec.time_to_first_idr_ms = 142.0;
  return spec;
}

// Builds three rounds of SPS, PPS, IDR slice and P-slice, each unit behind a four-byte start code.
// The slices have valid NAL header bytes but only filler as picture data.
std::vector<std::uint8_t> sample_annex_b() {
  constexpr std::uint8_t kStartCode[] = {0x00, 0x00, 0x00, 0x01};
  std::vector<std::uint8_t> bytes;
  // One round is 16 bytes of start codes, 385 for the IDR slice, 124 for the P-slice and 32 for
  // both parameter sets: 3 * 557 = 1671. Other lengths would affect only the allocation, not the
  // result.
  bytes.reserve(1671);
  auto start = [&] { bytes.insert(bytes.end(), std::begin(kStartCode), std::end(kStartCode)); };
  for (std::uint8_t r = 0; r < 3; ++r) {
    start();
    bytes.insert(bytes.end(), kSps.begin(), kSps.end());
    start();
    bytes.insert(bytes.end(), kPps.begin(), kPps.end());
    start();
    bytes.insert(bytes.end(), {0x65, 0x88, 0x84, r, 0x10});
    // The filler holds no zero byte, so no start code can appear inside a unit. The round number r
    // in the slice bytes above keeps the rounds distinct.
    bytes.insert(bytes.end(), 380, 0xA5);
    start();
    bytes.insert(bytes.end(), {0x41, 0x9A, 0x24, r});
    bytes.insert(bytes.end(), 120, 0x5A);
  }
  return bytes;
}

StreamSession field_sample() {
  const std::string sps_b64 = common::encode(std::span<const std::uint8_t>(kSps));
  const std::string pps_b64 = common::encode(std::span<const std::uint8_t>(kPps));
  const auto sps = media::sps::parse_h264_sps(kSps);

  StreamSession session;
  session.handshake = handshake();
  session.messages = field_sample_exchange(sps_b64, pps_b64);
  session.sdp_tracks = sdp_tracks(sps_b64, pps_b64);
  install_media(session, sample_access_units(true));
  session.rtcp_packets = rtcp_rows();

  session.video_spec = sample_video_spec(sps);
  // Must follow install_media, because both counts are taken from the installed frames.
  session.video_spec.corrupted_frames = count_corrupted(session.access_units);
  session.video_spec.total_frames = session.access_units.size();

  session.metadata.emplace(metadata_keys::kCameraVendor, "IPCam-4K-PoE (Sample)");
  session.metadata.emplace(metadata_keys::kRemote, camera_address());
  session.session_id = "sample-field-h264-1080p";
  session.created_at = "2026-11-28T12:00:00Z";
  session.duration_ms = 2560.0;
  session.source.value = ProbeSource::Sample{"Field Sample \u00B7 1080p H.264 (UDP Blocked + Burst Loss)"};
  session.transport_used = "RTP/AVP/TCP (interleaved 0-1)";
  session.auth_used = true;
  // These totals describe the whole capture, not the 120 stored rows: received_rtp_packets sums
  // the metrics when there are some and so reports 612. The jitter of 28.4 ms lies just above the
  // telemetry's highest 28.2, so it is also the session's peak.
  session.rtp_metrics = {metrics(612, 6, 1, 0.97, 28.4, 3640.0, 5180.0)};
  session.dual_transport = field_dual_transport();
  session.annex_b = sample_annex_b();

  store_findings(session);
  return session;
}

// Handshake, messages, tracks, RTCP rows, metadata and Annex-B bytes stay those of the field
// sample. total_frames stays right because both variants have 64 frames.
StreamSession baseline_sample() {
  StreamSession session = field_sample();
  session.session_id = "sample-baseline-poe-healthy";
  session.source.value = ProbeSource::Sample{"Baseline A \u00B7 Wired PoE TCP (Healthy 0% Loss)"};
  install_media(session, sample_access_units(false));
  // Set by hand since install_media does not recount; without the loss flag no frame is marked as
  // damaged.
  session.video_spec.corrupted_frames = 0;
  session.video_spec.time_to_first_rtp_ms = 62.0;
  session.video_spec.time_to_first_idr_ms = 96.0;
  // 618 received equals the field sample's 612 received plus 6 lost.
  session.rtp_metrics = {metrics(618, 0, 0, 0.0, 3.4, 3680.0, 4820.0)};
  session.dual_transport = baseline_dual_transport();
  store_findings(session);
  return session;
}

}  // namespace korvane::domain::samples
