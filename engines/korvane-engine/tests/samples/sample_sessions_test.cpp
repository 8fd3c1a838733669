/*
 * Checks the two complete sample sessions, a damaged field recording and a healthy baseline, along
 * with the parts they are built from. The stored findings are run through diagnose to show that
 * they agree with what the diagnosis derives from the session. Further tests compare figures that
 * appear in several places, such as loss counts, message ids and SDP parameter sets, and limit the
 * baseline's differences to a fixed list. The last two examine the H.264 byte stream, first by
 * offset and then by having ffprobe read it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/base64.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_constants.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::domain::samples {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Keeps the order of the findings, which the ElementsAre check relies on.
std::vector<std::string> finding_ids(const StreamSession& s) {
  std::vector<std::string> ids;
  for (const auto& f : s.findings) ids.push_back(f.id);
  return ids;
}

TEST(SampleSessions, FieldSampleFindings) {
  const StreamSession s = field_sample();
  // Fatal, because the checks below index the three findings directly.
  ASSERT_THAT(finding_ids(s),
              ElementsAre("transport-udp-blocked-tcp-ok", "network-rtp-loss-cascade", "network-high-jitter"));
  EXPECT_EQ(s.findings[0].severity, Severity::Error);
  EXPECT_EQ(s.findings[0].boundary, FailureBoundary::Transport);
  EXPECT_EQ(s.findings[0].confidence, 98);
  EXPECT_EQ(s.findings[0].detail,
            "TCP delivered 612 RTP packets (200 OK \u00B7 612 RTP pkts); UDP negotiated but delivered 0 packets "
            "(SETUP 200 (server_port=50012-50013) \u00B7 0 RTP pkts (timeout)).");
  EXPECT_EQ(s.findings[1].severity, Severity::Error);  // corrupted frames, although the loss is below 1 %
  EXPECT_EQ(s.findings[1].boundary, FailureBoundary::Network);
  EXPECT_EQ(s.findings[1].confidence, 95);
  // The share is taken of the packets expected, not of those received: 6 / (612 + 6) = 0.97 %.
  EXPECT_EQ(s.findings[1].title, "RTP packet loss (6 lost, 0.97%)");
  EXPECT_EQ(s.findings[1].detail,
            "Sequence gaps dropped 6 RTP packets (max jitter 28.4 ms). Loss propagated across 11/64 frames until the "
            "next IDR keyframe.");
  // These are the two RTP rows that carry a sequence gap warning, so renumbering the rows would
  // break the evidence links.
  EXPECT_THAT(s.findings[1].evidence_refs, ElementsAre("rtp-44", "rtp-47"));
  EXPECT_EQ(s.findings[2].severity, Severity::Warning);
  EXPECT_EQ(s.findings[2].confidence, 88);
  EXPECT_EQ(s.findings[2].title, "Elevated RTP jitter (28.4 ms)");

  const diagnosis::Diagnosis d = diagnosis::diagnose(s);
  EXPECT_EQ(d.findings, s.findings);  // stored findings diagnose to themselves
  // The overall boundary is that of the first finding, Transport, although the loss finding is an
  // error as well.
  EXPECT_EQ(d.boundary, FailureBoundary::Transport);
  EXPECT_EQ(d.headline, "UDP media blocked \u2014 TCP interleaved succeeds");
  EXPECT_EQ(d.error_count, 2u);
  EXPECT_EQ(d.warning_count, 1u);
}

TEST(SampleSessions, BaselineIsHealthy) {
  const StreamSession s = baseline_sample();
  EXPECT_THAT(s.findings, IsEmpty());
  const diagnosis::Diagnosis d = diagnosis::diagnose(s);
  EXPECT_EQ(d.headline, "H264 stream verified healthy");
  EXPECT_EQ(d.boundary, FailureBoundary::Healthy);
  EXPECT_EQ(d.severity, Severity::Ok);
}

TEST(SampleSessions, EachBuildIsTheSame) {
  // Two separate builds must compare equal in all compared fields, so a sample may not pick up the
  // current time or a random id.
  EXPECT_EQ(field_sample(), field_sample());
  EXPECT_EQ(baseline_sample(), baseline_sample());
}

TEST(SampleSessions, Counts) {
  for (const StreamSession& s : {field_sample(), baseline_sample()}) {
    EXPECT_EQ(s.access_units.size(), 64u);
    EXPECT_EQ(s.rtp_packets.size(), 120u);
    EXPECT_EQ(s.telemetry.size(), 50u);
    EXPECT_EQ(s.handshake.size(), 8u);
    EXPECT_EQ(s.messages.size(), 6u);
    EXPECT_EQ(s.sdp_tracks.size(), 2u);
    EXPECT_EQ(s.rtcp_packets.size(), 3u);
    // Three repeats of 557 bytes; AnnexBLayout breaks one repeat down.
    EXPECT_EQ(s.annex_b.size(), 1671u);
    // Message 3 is the DESCRIBE reply, and 350 is the length of the SDP text it carries.
    EXPECT_EQ(s.messages[3].body_length, 350u);
  }
}

TEST(SampleSessions, FieldSampleIdentityAndSpec) {
  const StreamSession s = field_sample();
  EXPECT_EQ(s.session_id, "sample-field-h264-1080p");
  EXPECT_EQ(s.created_at, "2026-11-28T12:00:00Z");
  // 64 frames of 40 ms each. The same frame time turns the GOP of 25 frames into the 1000 ms
  // checked below.
  EXPECT_EQ(s.duration_ms, 2560.0);
  EXPECT_EQ(s.source_label(), "Field Sample \u00B7 1080p H.264 (UDP Blocked + Burst Loss)");
  EXPECT_EQ(s.transport_used, "RTP/AVP/TCP (interleaved 0-1)");
  EXPECT_TRUE(s.auth_used);
  EXPECT_EQ(s.metadata, (std::map<std::string, std::string>{{"camera.vendor", "IPCam-4K-PoE (Sample)"},
                                                            {"remote", "192.168.1.64:554"}}));

  const VideoStreamSpec& v = s.video_spec;
  EXPECT_EQ(v.codec, "H264");
  EXPECT_EQ(v.profile, "High");
  EXPECT_EQ(v.level, "L4.0");
  EXPECT_EQ(v.width, 1920u);
  EXPECT_EQ(v.height, 1080u);
  EXPECT_EQ(v.chroma_format, "4:2:0");
  EXPECT_EQ(v.bit_depth, 8);
  EXPECT_EQ(v.fps_estimate, 25.0);
  // This 4 differs from the fallback of 2 that sample_video_spec uses when no SPS is given, so it
  // shows that the parsed SPS reached the spec.
  EXPECT_EQ(v.ref_frames, 4u);
  EXPECT_THAT(v.parameter_sets, ElementsAre("SPS", "PPS"));
  EXPECT_TRUE(v.sps_in_sdp && v.sps_in_band);
  EXPECT_EQ(v.idr_count, 3u);
  EXPECT_EQ(v.gop_frames, 25u);
  EXPECT_EQ(v.gop_ms, 1000.0);
  EXPECT_EQ(v.time_to_first_rtp_ms, 89.0);
  EXPECT_EQ(v.time_to_first_idr_ms, 142.0);
  EXPECT_EQ(v.corrupted_frames, 11u);
  EXPECT_EQ(v.total_frames, 64u);
  EXPECT_EQ(s.video_spec_summary(), "H264 \u00B7 1920\u00D71080 \u00B7 High@L4.0 \u00B7 25.0 fps");

  ASSERT_EQ(s.rtp_metrics.size(), 1u);
  const RtpStreamMetrics& m = s.rtp_metrics[0];
  // The decimal form of the SSRC 0x12345678 found in the RTP rows and RTCP packets.
  EXPECT_EQ(m.stream_id, "ssrc-305419896");
  EXPECT_EQ(m.packet_count, 612u);
  EXPECT_EQ(m.lost_packets, 6u);
  EXPECT_EQ(m.jitter_ms, 28.4);
  ASSERT_TRUE(s.dual_transport.has_value());
  EXPECT_EQ(s.dual_transport->stun_detail, "NAT mapped 192.168.1.23:54100 -> 203.0.113.45:49201");
}

TEST(SampleSessions, HandshakeAndTracks) {
  const StreamSession s = field_sample();
  const auto& hs = s.handshake;
  EXPECT_EQ(hs[0].direction, "client -> server");
  EXPECT_EQ(hs[0].summary, "192.168.1.64:554 established");
  // The first step is the TCP connection, before any RTSP reply, so there is no status code to
  // show.
  EXPECT_EQ(hs[0].status_code, std::nullopt);
  EXPECT_EQ(hs[2].severity, Severity::Info);
  EXPECT_EQ(hs[2].detail, "Realm=\"IP Camera\" Digest auth retried automatically (credentials redacted)");
  EXPECT_EQ(hs[4].summary, "200 OK \u00B7 interleaved=0-1 \u00B7 Session=5C0E3B6D");
  EXPECT_EQ(hs[7].offset_ms, 142.0);
  // The time from the first RTP packet to the first IDR: 142 - 89 = 53 ms.
  EXPECT_EQ(hs[7].rtt_ms, 53.0);
  // Starts at 1 because step 0 is the client's own connect. Step 2 is the authentication
  // challenge, an expected part of the login, so it ranks as Info and not as a fault.
  for (std::size_t i = 1; i < hs.size(); ++i) {
    EXPECT_EQ(hs[i].direction, "server -> client");
    EXPECT_EQ(hs[i].severity, i == 2 ? Severity::Info : Severity::Ok);
  }
  // Every step that names a message names one of the transcript's.
  for (const auto& step : hs) {
    // There are eight steps but six messages, and a step without a message leaves the id empty.
    // Skipping those also guards the dereference below.
    if (!step.message_id) continue;
    EXPECT_TRUE(std::any_of(s.messages.begin(), s.messages.end(), [&](const auto& m) { return m.id == *step.message_id; }))
        << *step.message_id;
  }

  const SdpTrackSummary& video = s.sdp_tracks[0];
  EXPECT_EQ(video.sps_b64, "Z2QAKKzZQHgCJ+XARAAAAwAEAAADAMo8YMZY");
  EXPECT_EQ(video.pps_b64, "aOvssiw=");
  EXPECT_EQ(video.fmtp, "packetization-mode=1; profile-level-id=640028; "
                        "sprop-parameter-sets=Z2QAKKzZQHgCJ+XARAAAAwAEAAADAMo8YMZY,aOvssiw=");
  // The track's control value from the SDP is appended to the stream URL after a slash.
  EXPECT_EQ(video.resolved_control, "rtsp://192.168.1.64:554/Streaming/Channels/101/trackID=1");
  const SdpTrackSummary& audio = s.sdp_tracks[1];
  EXPECT_EQ(audio.codec, "PCMA");
  EXPECT_EQ(audio.fmtp, std::nullopt);
  EXPECT_EQ(audio.resolved_control, "rtsp://192.168.1.64:554/Streaming/Channels/101/trackID=2");

  for (const auto& r : s.rtcp_packets) {
    EXPECT_EQ(r.packet_type_name, "SR (Sender Report)");
    EXPECT_EQ(r.ssrc, 0x12345678u);
  }
  EXPECT_EQ(s.rtcp_packets[2].offset_ms, 2520.0);
}

TEST(SampleSessions, BaselineDiffersOnlyWhereItShould) {
  const StreamSession field = field_sample();
  const StreamSession baseline = baseline_sample();
  // Starts from a copy of the field session and overwrites just the parts allowed to differ, so
  // the final comparison fails if anything else drifts apart. A newly intended difference has to
  // be added here.
  StreamSession expected = field;
  expected.session_id = "sample-baseline-poe-healthy";
  expected.source = baseline.source;
  // Parts copied from the baseline match themselves in the comparison, so it proves nothing about
  // them; some of their values are checked separately at the end of this test.
  expected.access_units = baseline.access_units;
  expected.rtp_packets = baseline.rtp_packets;
  expected.telemetry = baseline.telemetry;
  expected.video_spec.corrupted_frames = 0;
  expected.video_spec.time_to_first_rtp_ms = 62.0;
  expected.video_spec.time_to_first_idr_ms = 96.0;
  expected.rtp_metrics = baseline.rtp_metrics;
  expected.dual_transport = baseline.dual_transport;
  expected.findings.clear();
  EXPECT_EQ(baseline, expected);

  EXPECT_EQ(baseline.source_label(), "Baseline A \u00B7 Wired PoE TCP (Healthy 0% Loss)");
  // The 612 packets of the field session plus the 6 it lost.
  EXPECT_EQ(baseline.rtp_metrics[0].packet_count, 618u);
  EXPECT_EQ(baseline.rtp_metrics[0].jitter_ms, 3.4);
  EXPECT_EQ(baseline.dual_transport->udp_ttff_ms, 65.0);
  EXPECT_EQ(baseline.dual_transport->stun_detail, std::nullopt);
  EXPECT_EQ(baseline.dual_transport->winner, "TCP Interleaved (0% loss)");
  // The loss-free numbering, 4100 + 120, against 4226 in the field session.
  EXPECT_EQ(baseline.rtp_packets.back().sequence, 4220);
}

TEST(SampleSessions, SpecWithoutParsedSps) {
  // With no SPS at all, each field checked here falls back to a fixed default.
  const VideoStreamSpec v = sample_video_spec(std::nullopt);
  EXPECT_EQ(v.profile, "High");
  EXPECT_EQ(v.level, "L4.0");
  EXPECT_EQ(v.width, 1920u);
  EXPECT_EQ(v.height, 1080u);
  EXPECT_EQ(v.chroma_format, "4:2:0");
  EXPECT_EQ(v.bit_depth, 8);
  EXPECT_EQ(v.fps_estimate, 25.0);
  EXPECT_EQ(v.ref_frames, 2u);

  // An SPS that leaves out the frame rate and the reference frame count. Its values differ from
  // the defaults on purpose, so that Main can only have come from here while 25.0 and 2 can only
  // be fallbacks.
  media::sps::SpsInfo without_timing;
  without_timing.profile = "Main";
  without_timing.level = "L3.1";
  without_timing.chroma_format = "4:2:0";
  without_timing.width = 1280;
  without_timing.height = 720;
  const VideoStreamSpec partial = sample_video_spec(without_timing);
  EXPECT_EQ(partial.profile, "Main");
  EXPECT_EQ(partial.fps_estimate, 25.0);
  EXPECT_EQ(partial.ref_frames, 2u);
}

TEST(SampleSessions, AnnexBLayout) {
  const auto bytes = sample_annex_b();
  // Fatal, because the loop below reads through raw pointers with no bounds check.
  ASSERT_EQ(bytes.size(), 1671u);
  // One repeat is 40 bytes of parameter sets, 389 of IDR slice and 128 of the following slice, 557
  // in all.
  const std::size_t period = bytes.size() / 3;
  for (std::uint8_t r = 0; r < 3; ++r) {
    const auto* p = bytes.data() + r * period;
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 5), (std::vector<std::uint8_t>{0, 0, 0, 1, 0x67}));
    // Skips a 4-byte start code with the 27-byte SPS and another with the 5-byte PPS. Those sizes
    // are what the 36 and 8 base64 characters in the SDP decode to.
    const auto* idr = p + 4 + 27 + 4 + 5;
    // The repeat number r is written into the slice, so the three IDR slices are not identical.
    EXPECT_EQ(std::vector<std::uint8_t>(idr, idr + 9), (std::vector<std::uint8_t>{0, 0, 0, 1, 0x65, 0x88, 0x84, r, 0x10}));
    EXPECT_EQ(idr[9], 0xA5);
    // Checking the first and last of the 380 filler bytes fixes where the run begins and ends
    // without comparing all of it.
    EXPECT_EQ(idr[9 + 379], 0xA5);
    const auto* slice = idr + 9 + 380;
    EXPECT_EQ(std::vector<std::uint8_t>(slice, slice + 8), (std::vector<std::uint8_t>{0, 0, 0, 1, 0x41, 0x9A, 0x24, r}));
    // The last of 120 filler bytes. In the third repeat this is index 1670, the final byte of the
    // stream.
    EXPECT_EQ(slice[8 + 119], 0x5A);
  }
  // The session must carry the same bytes as the standalone builder.
  EXPECT_EQ(field_sample().annex_b, bytes);
}

TEST(SampleSessions, FfprobeReadsTheAnnexB) {
  const korvane::testing::TempFolder dir("korvane-sample");
  ASSERT_TRUE(dir.ok());
  const auto file = dir / "sample.h264";
  {
    // The inner scope closes the stream, which flushes the bytes to disk before ffprobe opens the
    // file.
    const auto bytes = sample_annex_b();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The slices are filler; the decoder's complaints about them are not what is checked.
  const std::string report =
      korvane::testing::run_process({"ffprobe", "-v", "error", "-f", "h264", "-show_streams", file.string()},
                                    {.standard_error = korvane::testing::StandardError::discard})
          .output;
  // The profile and picture size must agree with the session's video spec, here as read by an
  // independent parser from the SPS bytes. The test needs ffprobe to be available on the machine.
  EXPECT_THAT(report, HasSubstr("codec_name=h264"));
  EXPECT_THAT(report, HasSubstr("profile=High"));
  EXPECT_THAT(report, HasSubstr("width=1920"));
  EXPECT_THAT(report, HasSubstr("height=1080"));
}

}  // namespace
}  // namespace korvane::domain::samples
