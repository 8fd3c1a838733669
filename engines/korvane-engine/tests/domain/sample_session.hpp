/*
 * Builds one fixed session and a clock that stands still, so that writing the session gives the
 * same bytes on each run. The values are picked at the edges of what the format must carry:
 * integer limits, unusual floats, characters that need escaping, empty lists and absent optionals.
 * The session is returned by value, so a test may change its own copy freely. A changed value here
 * no longer matches the stored golden file until that is built again.
 */
#pragma once
// A session with every record kind and every optional field both present and absent. The
// golden archive tests/fixtures/session/full_session.kvsession is this session written at
// kSampleArchiveTime; make_full_session.py builds the same file independently.
#include <chrono>

#include "common/clock.hpp"
#include "domain/stream_session.hpp"

namespace korvane::domain::testing {

// 2024-05-01T12:00:07.250+00:00
inline common::Clock fixed_clock(std::int64_t unix_millis = 1714564807250) {
  return common::Clock{[unix_millis] { return common::TimePoint{std::chrono::milliseconds(unix_millis)}; }};
}

// Records are filled by position, so a field added to or moved within a struct shifts the values
// after it, and the compiler notices only if the types clash.
inline StreamSession sample_session() {
  StreamSession s;
  s.session_id = "live-0b7c6f0e-8a51-4d7e-9c1f-2f4b8e9d1a33";
  s.created_at = "2024-05-01T12:00:00.125Z";
  s.duration_ms = 10000.5;
  s.source.value = ProbeSource::LiveRtsp{"rtsp://192.0.2.10:554/stream1?token=<redacted>", TransportPreference::Tcp,
                                         "Korvane/1.0.8", "192.0.2.10:554"};
  s.transport_used = "RTP/AVP/TCP;unicast;interleaved=0-1";
  s.auth_used = true;

  s.handshake.push_back({"hs-1", "DESCRIBE", "server -> client", "200 OK with SDP", 200, 35.75, 12.25, Severity::Ok,
                         "SDP received (2 tracks)", "rtsp-4"});
  s.handshake.push_back({"hs-connect", "Connect", "client -> server", "TCP connected", std::nullopt, 0.0, std::nullopt,
                         Severity::Info, "", std::nullopt});

  // The raw text mixes real control characters with a backslash followed by the letter n. The
  // writer has to escape these differently, or the two would read back as the same thing.
  s.messages.push_back({"rtsp-4", 35.75, "server -> client", "200 OK", "DESCRIBE", "2", "12345678;timeout=60",
                        "RTP/AVP/TCP;unicast;interleaved=0-1", "application/sdp", 312,
                        {{"CSeq", "2"}, {"Content-Type", "application/sdp"}, {"WWW-Authenticate", "Digest realm=\"cam\""}},
                        "RTSP/1.0 200 OK\r\nCSeq: 2\r\n\tfolded\r\n\r\nv=0\\n",
                        {"CSeq mismatch · expected 2"}});
  s.messages.push_back({"rtsp-1", 0.5, "client -> server", "OPTIONS", std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, 0, {}, "OPTIONS rtsp://192.0.2.10:554/stream1 RTSP/1.0", {}});

  s.sdp_tracks.push_back({"track-0", "video", "H264", 96, 90000, "trackID=1", "rtsp://192.0.2.10:554/stream1/trackID=1",
                          "packetization-mode=1;profile-level-id=640029", "Z2QAKaw=", "aO48sA==", std::nullopt, "640029",
                          "1", {}});
  s.sdp_tracks.push_back({"track-1", "audio", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          {"no rtpmap", "unknown codec"}});

  // The two rows swap extremes: the first has the largest `ssrc` and sequence number with a zero
  // channel, the second has zeros there and the largest channel and timestamp. The index jumps
  // from 0 to 3, so rows need not be numbered without gaps.
  s.rtp_packets.push_back({0, "rtp-1", 40.125, 0, "track-0", 4294967295u, 96, 65535, 3000, true, 1400, std::nullopt});
  s.rtp_packets.push_back({3, "rtp-2", 41.0, 255, std::nullopt, 0, 255, 0, 4294967295u, false, 0, "missing 2 packets"});

  s.rtcp_packets.push_back({"rtcp-1", 1000.0, 1, 200, "SR", 305419896u, 6, std::nullopt});
  s.rtcp_packets.push_back({"rtcp-2", 2000.25, 3, 201, "RR", std::nullopt, 65535, "truncated"});

  // 1.5e-7 and 1e16 lie where number formatters commonly switch to exponents.
  s.rtp_metrics.push_back({"ssrc-1234abcd", "track-0", 305441741u, 96, 1200, 3, 1, 2, 0.25, 1.5e-7, 1500.0, 1e16});
  s.rtp_metrics.push_back({"ssrc-00000000", std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0});

  // Floats that are easily damaged on the way through text: negative zero, the smallest positive
  // double 5e-324, and a value that needs 17 significant digits.
  s.telemetry.push_back({0.00001, 1234.25, -0.0, 0, 10});
  s.telemetry.push_back({0.000001, 1.2345678901234568e+17, 5e-324, 4294967295u, 4294967295u});

  s.access_units.push_back({0, 3000, 40.125, FrameKind::KeyframeIdr, 52000, 38, "SPS PPS IDR", true, false, false, false,
                            {"rtp-1", "rtp-2"}, {}});
  s.access_units.push_back({1, 6000, 80.0, FrameKind::BidirectionalB, 900, 1, "non-IDR", false, true, true, true, {},
                            {"FU-A start without end"}});

  s.video_spec = {"h264", "High", "4.1", 1920, 1080, "4:2:0", 8, 25.0, 4, {"SPS", "PPS"}, true, false, 3, 50, 2000.0,
                  12.5, 130.75, 0, 250};

  s.dual_transport = DualTransportSummary{true, true, 120.5, 1200, 480.25, "TCP ok", true, false, std::nullopt, 0,
                                          std::nullopt, "UDP no media", true, "mapped 198.51.100.7:40000",
                                          "TCP", "Use TCP interleaved transport"};

  // The text holds an escape control character and a non-ASCII multiplication sign. The hex escape
  // ends at the bracket because that is not a hex digit.
  s.findings.push_back({"network-high-jitter", FailureBoundary::Network, Severity::Warning, 200, "High jitter",
                        "Jitter peaked at 45 ms \x1b[0m × 3", "Congested uplink", "Check the uplink / QoS",
                        {"rtsp-4", "rtp-2"}});

  s.metadata["udp.stun"] = "mapped 198.51.100.7:40000";
  s.metadata["udp.nat"] = "detected";

  // These are 17 bytes, which is five groups of three and two left over, so their base64 form ends
  // in one padding character. A test that cuts off the last character relies on this.
  s.annex_b = {0x00, 0x00, 0x00, 0x01, 0x67, 0x64, 0x00, 0x29, 0xAC, 0x00, 0x00, 0x00, 0x01, 0x68, 0xEE, 0x3C, 0xB0};
  return s;
}

}  // namespace korvane::domain::testing
