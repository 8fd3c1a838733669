// The builder's intake: RTSP messages and their findings, RTP packets and their tallies,
// RTCP rows, media units, and the bounds that keep a long stream's memory flat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/session_build/builder_text.hpp"
#include "backend/session_build/session_builder.hpp"
#include "builder_events.hpp"

namespace korvane::backend::session_build {
namespace {

using namespace testing;
using domain::FailureBoundary;
using domain::Severity;

// Checks what a SessionBuilder does with events as they arrive: RTSP messages, RTP and RTCP
// packets, and media units. The owner's side is played by setting handshake, transport_used or
// video_channel directly before events are fed. Running values such as frame_table, rtp_received
// and latest_offset_ms are read from the builder itself, so those checks stand before finished
// moves it away. Rows, findings, telemetry and drop counts are read from the session that finished
// returns.
SessionBuilder make_builder() { return SessionBuilder("live-test", domain::ProbeSource{}); }

// Moves the builder into finish with a callback that returns the session's findings unchanged, so
// the finding tests see just what the builder collected.
domain::StreamSession finished(SessionBuilder builder) {
  return std::move(builder).finish([](const domain::StreamSession& s) { return s.findings; });
}

// Entries are split at semicolons, and blanks around name and value are dropped. The name has to
// match whole, so sprop does not find SPROP-SPS, and an entry without an equals sign, such as
// flag, has no value to return.
TEST(FmtpParam, FindsTrimmedValuesCaseInsensitively) {
  const std::optional<std::string> fmtp = "packetization-mode=1; SPROP-SPS = Z0IAH ;profile-level-id=42e01f;flag";
  EXPECT_EQ(fmtp_param(fmtp, "sprop-sps"), "Z0IAH");
  EXPECT_EQ(fmtp_param(fmtp, "profile-level-id"), "42e01f");
  EXPECT_EQ(fmtp_param(fmtp, "flag"), std::nullopt);
  EXPECT_EQ(fmtp_param(fmtp, "sprop"), std::nullopt);
  EXPECT_EQ(fmtp_param(std::nullopt, "sprop-sps"), std::nullopt);
}

// non-idr contains idr, so a bare substring search would take it for a keyframe. The negative form
// has to be ruled out in either letter case and with a hyphen or an underscore.
TEST(KeyframeLabel, IdrAndCraButNotNonIdr) {
  for (const char* label : {"idr", "IDR", "idr/cra", "stap-a-idr", "fu-start-idr_w_radl"}) {
    EXPECT_TRUE(is_keyframe_label(label)) << label;
  }
  for (const char* label : {"non-idr", "NON_IDR", "trail", "sps", ""}) EXPECT_FALSE(is_keyframe_label(label)) << label;
}

TEST(RtspExchange, StatusFindingsFollowTheTable) {
  struct Case {
    std::string status;
    std::optional<std::string> transport;
    // Unset means that the status must make no finding; the fields after it are then not looked
    // at.
    std::optional<std::string> id;
    FailureBoundary boundary;
    Severity severity;
    int confidence;
    std::string title;
    std::string detail;
  };
  // The id is built from the code and the message id, with err in it for failures other than 401
  // and 461. A 401 is Info because a challenge is a normal step of logging in, while 403 shares
  // its Auth boundary but is an Error. The code is read as a number from the front of the text:
  // +500 gives 500 in the id and keeps its sign in the title. 302, a text that starts with a word,
  // and 70000 make no finding.
  const Case cases[] = {
      {"461 Unsupported Transport", "RTP/AVP;unicast", "rtsp-461-m1", FailureBoundary::Transport, Severity::Error, 97,
       "461 Unsupported Transport", "RTP/AVP;unicast"},
      {"461 Unsupported Transport", std::nullopt, "rtsp-461-m1", FailureBoundary::Transport, Severity::Error, 97,
       "461 Unsupported Transport", "Server rejected requested Transport mode."},
      {"401 Unauthorized", std::nullopt, "rtsp-401-m1", FailureBoundary::Auth, Severity::Info, 100,
       "RTSP 401 authentication challenge", "Server challenged SETUP with 401 Unauthorized."},
      {"403 Forbidden", std::nullopt, "rtsp-err-403-m1", FailureBoundary::Auth, Severity::Error, 95,
       "SETUP rejected (403 Forbidden)", "Control command SETUP failed with 403 Forbidden."},
      {"404 Not Found", std::nullopt, "rtsp-err-404-m1", FailureBoundary::Control, Severity::Error, 95,
       "SETUP rejected (404 Not Found)", "Control command SETUP failed with 404 Not Found."},
      {"+500 Internal", std::nullopt, "rtsp-err-500-m1", FailureBoundary::Control, Severity::Error, 95,
       "SETUP rejected (+500 Internal)", "Control command SETUP failed with +500 Internal."},
      {"302 Moved", std::nullopt, std::nullopt, {}, {}, 0, "", ""},
      {"OK 200", std::nullopt, std::nullopt, {}, {}, 0, "", ""},
      {"70000 Odd", std::nullopt, std::nullopt, {}, {}, 0, "", ""},
  };
  for (const auto& c : cases) {
    auto builder = make_builder();
    builder.on_rtsp_exchange(response("m1", c.status, "SETUP", c.transport), 5.0);
    const auto session = finished(std::move(builder));
    // The message is kept in the transcript whether or not its status makes a finding.
    ASSERT_EQ(session.messages.size(), 1u);
    if (!c.id) {
      EXPECT_TRUE(session.findings.empty()) << c.status;
      continue;
    }
    ASSERT_EQ(session.findings.size(), 1u) << c.status;
    const auto& f = session.findings[0];
    EXPECT_EQ(f.id, *c.id);
    EXPECT_EQ(f.boundary, c.boundary);
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_EQ(f.confidence, c.confidence);
    EXPECT_EQ(f.title, c.title);
    EXPECT_EQ(f.detail, c.detail);
    EXPECT_EQ(f.evidence_refs, std::vector<std::string>{"m1"});
  }
}

// A finding needs a response: the request whose method reads 401 sets auth_used but makes none.
// The transport starts as the owner's text and is replaced by each reply that carries one, so m3
// wins over m2.
TEST(RtspExchange, RequestsMakeNoFindingAndTheLatestTransportWins) {
  auto builder = make_builder();
  builder.transport_used = "RTSP over TCP";
  builder.on_rtsp_exchange(request("m1", "401"), 1.0);
  EXPECT_TRUE(builder.auth_used);  // the flag does not look at the direction
  builder.on_rtsp_exchange(response("m2", "200 OK", "SETUP", "RTP/AVP/TCP;interleaved=0-1"), 2.0);
  builder.on_rtsp_exchange(response("m3", "200 OK", "SETUP", "RTP/AVP/TCP;interleaved=2-3"), 9.5);
  builder.on_rtsp_exchange(response("m4", "404 Not Found"), 3.0);
  // The same reply again: the finding has the same id and is kept once, while the transcript
  // stores both, which makes five messages.
  builder.on_rtsp_exchange(response("m4", "404 Not Found"), 3.0);
  // The latest offset is the highest one seen, so the replies at 3.0 do not pull it back from 9.5.
  // It becomes the duration of the session.
  EXPECT_EQ(builder.latest_offset_ms(), 9.5);
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.transport_used, "RTP/AVP/TCP;interleaved=2-3");
  ASSERT_EQ(session.findings.size(), 1u);
  // m4 has no related method, so RTSP takes its place in the title.
  EXPECT_EQ(session.findings[0].title, "RTSP rejected (404 Not Found)");
  EXPECT_EQ(session.messages.size(), 5u);
  EXPECT_EQ(session.duration_ms, 9.5);
}

// RTSP's Transport grammar makes a spec without a lower transport UDP; the label names it so
// that every reader of the transport (tile, recipes, comparison) sees UDP.
TEST(RtspExchange, TheTransportLabelNamesTheLowerTransport) {
  // UDP is inserted right after the profile, before any blank or parameter, and the rest keeps its
  // spelling. Specs in a comma-separated list are handled one by one, so the first gets UDP while
  // the TCP one stays. A text without a profile, like RTP alone, is left as it is.
  struct Case {
    std::string header;
    std::string label;
  } cases[] = {
      {"RTP/AVP;unicast;client_port=5000-5001;server_port=6000-6001",
       "RTP/AVP/UDP;unicast;client_port=5000-5001;server_port=6000-6001"},
      {"RTP/AVP", "RTP/AVP/UDP"},
      {" rtp/avp ;unicast", " rtp/avp/UDP ;unicast"},
      {"RTP/AVP,RTP/AVP/TCP;interleaved=0-1", "RTP/AVP/UDP,RTP/AVP/TCP;interleaved=0-1"},
      {"RTP/AVP/UDP;unicast", "RTP/AVP/UDP;unicast"},
      {"RTP/AVP/TCP;unicast;interleaved=0-1", "RTP/AVP/TCP;unicast;interleaved=0-1"},
      {"RTP;unicast", "RTP;unicast"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(with_lower_transport(c.header), c.label) << c.header;

  auto builder = make_builder();
  builder.on_rtsp_exchange(response("m1", "200 OK", "SETUP", "RTP/AVP;unicast;client_port=5000-5001"), 2.0);
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.transport_used, "RTP/AVP/UDP;unicast;client_port=5000-5001");
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].transport, "RTP/AVP;unicast;client_port=5000-5001");  // the transcript keeps the reply
}

// The step number follows the size of handshake at that moment: six steps of the owner make this
// one number 7, at index 6. The second packet adds no step, and time_to_first_rtp_ms keeps the
// 12.5 of the first.
TEST(RtpPacket, FirstPacketAddsOneStepNumberedAfterTheOwnersSteps) {
  auto builder = make_builder();
  builder.handshake.resize(6);
  auto packet = rtp_packet("rtp-1", 1000, 1400);
  packet.sequence = 42;
  builder.on_rtp_packet(packet, 12.5, {}, true);
  builder.on_rtp_packet(rtp_packet("rtp-2", 1000), 13.0, {}, true);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.handshake.size(), 7u);
  const auto& step = session.handshake[6];
  EXPECT_EQ(step.id, "hs-rtp-7");
  EXPECT_EQ(step.stage_label, "First RTP");
  EXPECT_EQ(step.summary, "SSRC 0x1234abcd · PT 96 · seq 42");
  EXPECT_EQ(step.detail, "First RTP packet received (1400 bytes)");
  EXPECT_EQ(step.severity, Severity::Ok);
  EXPECT_EQ(session.video_spec.time_to_first_rtp_ms, 12.5);
}

// One packet more than there are rows for. It gets no row and is counted as dropped, but still
// enters the received count, the frame table and the telemetry. A single timestamp and offset put
// the whole load into one frame entry and one bucket, where a missed packet would show.
TEST(RtpPacket, RowsStopAt25000ButEveryPacketIsTallied) {
  auto builder = make_builder();
  for (int i = 0; i < 25'001; ++i) builder.on_rtp_packet(rtp_packet("rtp", 7000, 10), 50.0, {}, true);
  EXPECT_EQ(builder.rtp_received(), 25'001u);
  EXPECT_EQ(builder.frame_table().begin()->second.packets, 25'001u);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.rtp_packets.size(), 25'000u);
  // Row numbers start at 1, so the last stored row carries the cap itself.
  EXPECT_EQ(session.rtp_packets.front().seq_index, 1u);
  EXPECT_EQ(session.rtp_packets.back().seq_index, 25'000u);
  EXPECT_EQ(session.telemetry.at(0).packet_count, 25'001u);
  EXPECT_EQ(session.metadata.at("builder.dropped.rtp_rows"), "1");
}

// Keys are ticks from the first packet, whose key is 0. 0xFFFF0000 lies 65,536 below 2^32, so
// adding 90,000 wraps to 24,464, yet the key has to be 90,000. The late packet gets 3,000 and must
// not upset the key of the one after it.
TEST(RtpPacket, TimestampsUnwrapIntoRisingKeys) {
  auto builder = make_builder();
  builder.on_rtp_packet(rtp_packet("a", 0xFFFF0000u), 0, {}, true);
  builder.on_rtp_packet(rtp_packet("b", 0xFFFF0000u + 90'000u), 0, {}, true);  // wraps past 2^32
  builder.on_rtp_packet(rtp_packet("c", 0xFFFF0000u + 3'000u), 0, {}, true);   // late
  builder.on_rtp_packet(rtp_packet("d", 0xFFFF0000u + 180'000u), 0, {}, true);
  std::vector<std::int64_t> keys;
  for (const auto& [key, entry] : builder.frame_table()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::int64_t>{0, 3'000, 90'000, 180'000}));
}

// The bucket is the offset divided by 100 ms: 99.9 still belongs to the first and 100.0 opens the
// second. A negative offset counts in the first bucket rather than below it. The lost count is the
// number of missing packets named by the warning, not the number of warnings.
TEST(RtpPacket, TelemetryBucketsAreHundredMillisecondsWide) {
  auto builder = make_builder();
  builder.on_rtp_packet(rtp_packet("a", 1), -4.0, {}, false);
  builder.on_rtp_packet(rtp_packet("b", 1), 99.9, {}, false);
  auto lossy = rtp_packet("c", 1);
  lossy.warning = gap_warning(3);
  builder.on_rtp_packet(lossy, 100.0, {}, false);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.telemetry.size(), 2u);
  EXPECT_EQ(session.telemetry[0].packet_count, 2u);
  EXPECT_EQ(session.telemetry[1].packet_count, 1u);
  EXPECT_EQ(session.telemetry[1].lost_packets, 3u);
}

// The result says whether the packet belongs to the analysed video channel. With channel 2 set by
// the owner, a packet on channel 0 is refused even when flagged as video. Refused packets still
// count as received but leave no entry in the frame table.
TEST(RtpPacket, OnlyTheFirstVideoChannelIsAnalysed) {
  auto builder = make_builder();
  builder.video_channel = 2;
  EXPECT_FALSE(builder.on_rtp_packet(rtp_packet("a", 1000, 10, 0), 0, {}, true));
  EXPECT_TRUE(builder.on_rtp_packet(rtp_packet("b", 5000, 20, 2), 0, {}, true));
  EXPECT_FALSE(builder.on_rtp_packet(rtp_packet("c", 9000, 30, 4), 0, {}, false));
  ASSERT_EQ(builder.frame_table().size(), 1u);
  EXPECT_EQ(builder.frame_table().begin()->second.payload_bytes, 20u);
  EXPECT_EQ(builder.rtp_received(), 3u);

  // With no channel set, the first packet flagged as video claims it. Channel 1 comes earlier
  // without the flag and claims nothing; channel 6 does, so channel 8 is refused although it is
  // flagged too.
  auto unset = make_builder();
  EXPECT_FALSE(unset.on_rtp_packet(rtp_packet("a", 1, 10, 1), 0, {}, false));
  EXPECT_TRUE(unset.on_rtp_packet(rtp_packet("b", 1, 10, 6), 0, {}, true));
  EXPECT_FALSE(unset.on_rtp_packet(rtp_packet("c", 1, 10, 8), 0, {}, true));
  EXPECT_EQ(unset.video_channel, 6);
}

// NaN and infinity are stored as 0. NaN compares false with any number and converts to no valid
// bucket index, and an infinite RTCP offset taken as the latest would become the duration of the
// session.
TEST(RtpPacket, NonFiniteOffsetsAndFiguresNeverReachTheSession) {
  auto builder = make_builder();
  media::RtpStreamStats stats;
  stats.stream_id = "ssrc-00000001";
  stats.jitter_ms = std::numeric_limits<double>::quiet_NaN();
  stats.bitrate_bps = std::numeric_limits<double>::infinity();
  builder.on_rtp_packet(rtp_packet("a", 1), std::numeric_limits<double>::quiet_NaN(), {stats}, true);
  builder.on_rtcp_packet(media::RtcpSummary{}, std::numeric_limits<double>::infinity());
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.duration_ms, 0.0);
  EXPECT_EQ(session.rtp_packets.at(0).offset_ms, 0.0);
  EXPECT_EQ(session.rtcp_packets.at(0).offset_ms, 0.0);
  EXPECT_EQ(session.rtp_metrics.at(0).jitter_ms, 0.0);
  EXPECT_EQ(session.rtp_metrics.at(0).bitrate_kbps, 0.0);
  EXPECT_EQ(session.telemetry.at(0).jitter_ms, 0.0);
}

// Each loop runs a few events past its cap, and the surplus shows up in the metadata. Using the
// constants keeps the test valid if a cap changes. The messages share one id, which does not merge
// them in the transcript.
TEST(Bounds, RtcpRowsAndTranscriptAreCappedAndCounted) {
  auto builder = make_builder();
  for (std::size_t i = 0; i < kMaxRtcpRows + 2; ++i) builder.on_rtcp_packet(media::RtcpSummary{}, 1.0);
  for (std::size_t i = 0; i < kMaxTranscriptMessages + 3; ++i) builder.on_rtsp_exchange(request("m", "OPTIONS"), 1.0);
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.rtcp_packets.size(), kMaxRtcpRows);
  EXPECT_EQ(session.messages.size(), kMaxTranscriptMessages);
  EXPECT_EQ(session.metadata.at("builder.dropped.rtcp_rows"), "2");
  EXPECT_EQ(session.metadata.at("builder.dropped.messages"), "3");
}

TEST(MediaUnit, NotesParameterSetsAndTheFirstKeyframe) {
  auto builder = make_builder();
  // Two steps already present make the keyframe step number 3, hence hs-idr-3 at index 2.
  builder.handshake.resize(2);
  builder.on_media_unit(unit("vps", 1), 1.0);
  builder.on_media_unit(unit("stap-a-sps", 1), 1.0);
  builder.on_media_unit(unit("non-idr", 1), 2.0);
  builder.on_media_unit(unit("idr", 1), 3.0);
  // A second keyframe adds no step and leaves time_to_first_idr_ms at 3.0.
  builder.on_media_unit(unit("idr", 2), 4.0);
  EXPECT_EQ(builder.parameter_sets(), (std::vector<std::string>{"VPS", "SPS"}));
  // An SPS inside an aggregate counts as seen in band, just as a separate one would.
  EXPECT_TRUE(builder.sps_in_band());
  // Media units do not advance the latest offset, even though they were handed over at up to 4.0
  // ms.
  EXPECT_EQ(builder.latest_offset_ms(), 0.0);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.handshake.size(), 3u);
  EXPECT_EQ(session.handshake[2].id, "hs-idr-3");
  EXPECT_EQ(session.handshake[2].summary, "H264 keyframe received");
  // A keyframe unit has no detail; the step shows its message.
  EXPECT_EQ(session.handshake[2].detail, "H264 NALU type 5 (idr)");
  EXPECT_EQ(session.handshake[2].offset_ms, 3.0);
  EXPECT_EQ(session.video_spec.time_to_first_idr_ms, 3.0);
}

// Findings are told apart by id alone: b differs from a in its title and is still ignored. A
// repeated event therefore cannot overwrite or double what was reported first.
TEST(Findings, FirstFindingOfAnIdWins) {
  auto builder = make_builder();
  domain::DiagnosticFinding a;
  a.id = "x";
  a.title = "first";
  domain::DiagnosticFinding b = a;
  b.title = "second";
  builder.add_finding(a);
  builder.add_finding(b);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.findings.size(), 1u);
  EXPECT_EQ(session.findings[0].title, "first");
}

}  // namespace
}  // namespace korvane::backend::session_build
