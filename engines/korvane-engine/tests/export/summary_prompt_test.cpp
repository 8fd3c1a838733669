#include "backend/export/summary_prompt.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"

namespace korvane::backend::exports {
namespace {

using domain::StreamSession;
using ::testing::HasSubstr;

constexpr std::string_view kAsk =
    "\n## Ask\nBased on the exact protocol, RTP, and GOP evidence above, explain the root cause and provide the exact "
    "camera/VMS/pipeline fix.\n";

std::vector<std::string> lines_starting_with(const std::string& text, std::string_view prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) out.push_back(line);
  }
  return out;
}

TEST(SummaryPrompt, EmptySessionHasTheFixedLinesAndTheClosingBlockOnly) {
  EXPECT_EQ(ai_context_prompt(StreamSession::empty()),
            "# RTSP Stream Diagnostic Context (Korvane)\n"
            "\n"
            "- **Target**: `` (credentials redacted)\n"
            "- **Transport**: ``\n"
            "- **Verdict**: `INCONCLUSIVE` — Insufficient stream evidence\n"
            "- **Root Cause**: No complete RTSP control + RTP media exchange was captured yet.\n"
            "- **Recommended Fix**: Enter an authorized rtsp:// URL to run an Auto TCP+UDP probe, or drop a .pcap / "
            ".pcapng capture.\n"
            "- **Video Spec**: `No video metadata`\n"
            "- **Startup**: TTFF(RTP) n/a · First IDR n/a · GOP n/a\n"
            "- **RTP Telemetry**: 0 pkts · 0 lost (0.00%) · peak jitter 0.0 ms · 0 kbps · corrupted frames 0/0\n" +
                std::string(kAsk));
}

TEST(SummaryPrompt, FieldSampleCarriesTargetDualTransportFindingsHandshakeAndTracks) {
  const StreamSession field = domain::samples::field_sample();
  const std::string prompt = ai_context_prompt(field);
  EXPECT_THAT(prompt, HasSubstr("- **Target**: `rtsp://ipcam.example.com:554/Streaming/Channels/101` (credentials "
                                "redacted)\n"));
  EXPECT_THAT(prompt, HasSubstr("\n- **TCP vs UDP Probe**: TCP=" + field.dual_transport->tcp_status + " (" +
                                std::to_string(field.dual_transport->tcp_rtp_packets) + " pkts) | UDP="));
  EXPECT_THAT(prompt, HasSubstr("\n\n## Detected Findings\n- ["));
  EXPECT_THAT(prompt, HasSubstr("\n\n## RTSP Handshake Sequence\n- `+"));
  EXPECT_THAT(prompt, HasSubstr("\n\n## SDP Tracks\n- `"));
  EXPECT_TRUE(prompt.ends_with(kAsk));
  EXPECT_EQ(prompt, ai_context_prompt(field));
}

TEST(SummaryPrompt, ListsAtMostSixFindingsAndTwelveStepsButEveryTrack) {
  StreamSession session = domain::samples::field_sample();
  for (int i = 0; i < 9; ++i) {
    domain::DiagnosticFinding finding;
    finding.id = "extra-" + std::to_string(i);
    finding.severity = domain::Severity::Warning;
    finding.boundary = domain::FailureBoundary::Network;
    finding.confidence = 50;
    finding.title = "Extra " + std::to_string(i);
    session.findings.push_back(finding);
  }
  session.handshake.resize(20, session.handshake.front());
  session.sdp_tracks.resize(15, session.sdp_tracks.front());
  const auto diagnosis = domain::diagnosis::diagnose(session);
  ASSERT_GT(diagnosis.findings.size(), 6u);
  const std::string prompt = ai_context_prompt(session);
  const auto findings = lines_starting_with(prompt, "- [");
  ASSERT_EQ(findings.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& f = diagnosis.findings[i];
    EXPECT_EQ(findings[i], "- [" + std::string(domain::display_name(f.severity)) + "][" +
                               std::string(domain::display_name(f.boundary)) + "] **" + f.title + "** (" +
                               std::to_string(f.confidence) + "%): " + f.detail + " -> Fix: " + f.fix_action);
  }
  EXPECT_EQ(lines_starting_with(prompt, "- `+").size(), 12u);
  EXPECT_EQ(lines_starting_with(prompt, "- `").size() - 12u, 15u);
}

TEST(SummaryPrompt, TargetOfEachSourceKind) {
  StreamSession live = StreamSession::empty();
  domain::ProbeSource::LiveRtsp url;
  url.sanitized_url = "rtsp://admin:Canary-Pa55@cam.local:8554/live";
  live.source.value = url;
  StreamSession capture = StreamSession::empty();
  domain::ProbeSource::PacketCapture pcap;
  pcap.file_name = "gate@night.pcapng";
  capture.source.value = pcap;
  StreamSession file = StreamSession::empty();
  file.source.value = domain::ProbeSource::SessionFile{"a b.kvsession"};
  const std::vector<std::pair<StreamSession, std::string>> cases = {
      {live, "rtsp://cam.local:8554/live"},
      {capture, "capture://gate@night.pcapng"},
      {file, "session://a b.kvsession"},
  };
  for (const auto& [session, target] : cases) {
    EXPECT_THAT(ai_context_prompt(session), HasSubstr("\n- **Target**: `" + target + "` (credentials redacted)\n"));
  }
}

TEST(SummaryPrompt, ValueRules) {
  StreamSession session = StreamSession::empty();
  session.video_spec.gop_ms = 2000;
  session.video_spec.gop_frames = 50;
  session.video_spec.time_to_first_rtp_ms = 212.5;
  session.video_spec.time_to_first_idr_ms = 480.4;
  domain::HandshakeStep step;
  step.offset_ms = 12.6;
  step.direction = "client -> server";
  step.stage_label = "DESCRIBE";
  step.summary = "200 OK";
  step.rtt_ms = 9.5;
  session.handshake = {step, step};
  session.handshake[1].rtt_ms.reset();
  domain::SdpTrackSummary with_numbers;
  with_numbers.id = "v0";
  with_numbers.media = "video";
  with_numbers.codec = "H264";
  with_numbers.payload_type = 96;
  with_numbers.clock_rate = 90000;
  domain::SdpTrackSummary bare;
  bare.id = "a1";
  bare.media = "audio";
  bare.codec = "";
  bare.control = "rtsp://user:Canary-Pa55@cam/track1";
  bare.fmtp = "packetization-mode=1";
  session.sdp_tracks = {with_numbers, bare};

  const std::string prompt = ai_context_prompt(session);
  EXPECT_THAT(prompt, HasSubstr("- **Startup**: TTFF(RTP) 212 ms · First IDR 480 ms · GOP 2.00s (50f)\n"));
  EXPECT_THAT(prompt, HasSubstr("- `+13ms` client -> server **DESCRIBE**: 200 OK (10 ms)\n"
                                "- `+13ms` client -> server **DESCRIBE**: 200 OK\n"));
  EXPECT_THAT(prompt, HasSubstr("- `v0` video `H264` PT=96 clock=90000 control=`-` fmtp=`-`\n"
                                "- `a1` audio `` PT=- clock=- control=`rtsp://cam/track1` fmtp=`packetization-mode=1`\n"));
  EXPECT_EQ(prompt.find("Canary-Pa55"), std::string::npos);

  session.video_spec.gop_frames.reset();
  EXPECT_THAT(ai_context_prompt(session), HasSubstr("GOP 2.00s (0f)\n"));
}

}  // namespace
}  // namespace korvane::backend::exports
