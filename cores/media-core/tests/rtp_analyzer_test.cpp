#include "rtp/rtp_analyzer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "codecs/static_payload_types.hpp"
#include "rtp_packet_builder.hpp"

namespace korvane::media {
namespace {

using testing::Bytes;
using testing::rtp_packet;
using testing::captured_0725;
using testing::kept_id;
using testing::RtpFields;

MediaTrack video_track(std::string id, std::optional<std::uint8_t> pt = 96,
                       std::optional<std::uint32_t> clock_rate = 90000) {
  return MediaTrack{std::move(id), "video", "H264", common::VideoCodec::H264, clock_rate, pt, std::nullopt, std::nullopt};
}

Result<RtpPacketSummary> analyze(RtpAnalyzer& analyzer, const RtpFields& fields, std::int64_t time_ms = 0,
                                 std::uint8_t channel = 0, const Bytes& payload = {0x41, 0x9A}) {
  return analyzer.analyze_packet(kept_id("rtp-" + std::to_string(fields.sequence)), channel,
                                 rtp_packet(fields, payload), time_ms, captured_0725());
}

const RtpStreamStats& only_stream(const RtpAnalyzer& analyzer) {
  EXPECT_EQ(analyzer.stream_stats().size(), 1u);
  return analyzer.stream_stats().at(0);
}

// The analyzer's only stream after one more packet.
const RtpStreamStats& stream_after(RtpAnalyzer& analyzer, const RtpFields& fields, std::int64_t time_ms) {
  EXPECT_TRUE(analyze(analyzer, fields, time_ms).ok());
  return only_stream(analyzer);
}

TEST(RtpAnalyzer, SummarisesTheFirstPacketOfAStream) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("m0-pt96"), 0}});
  auto summary = analyzer.analyze_packet("rtp-1", 0, rtp_packet({7, 3000, 0x0000ABCD, 96, true}, {1, 2, 3, 4, 5}),
                                         1000, captured_0725());
  ASSERT_TRUE(summary.ok()) << summary.error_text();
  EXPECT_EQ(summary->id, "rtp-1");
  EXPECT_EQ(summary->captured_at.text(), "2024-05-01T12:00:07.250Z");
  EXPECT_EQ(summary->track_id, "m0-pt96");
  EXPECT_EQ(summary->warning_text(), std::nullopt);
  EXPECT_EQ(summary->payload_size, 5u);
  EXPECT_EQ(summary->ssrc, 0x0000ABCDu);
  EXPECT_EQ(summary->rtp_timestamp, 3000u);
  EXPECT_EQ(summary->sequence, 7);
  EXPECT_TRUE(summary->marker);
  EXPECT_EQ(summary->channel, 0);
  EXPECT_EQ(summary->payload_type, 96);

  RtpStreamStats expected;
  expected.stream_id = "ssrc-0000abcd";
  expected.track_id = "m0-pt96";
  expected.first_seen_at = captured_0725();
  expected.last_seen_at = captured_0725();
  expected.ssrc = 0x0000ABCD;
  expected.packet_count = 1;
  expected.bitrate_bps = 5 * 8000.0;  // the duration counts as 1 ms
  expected.payload_type = 96;
  EXPECT_EQ(only_stream(analyzer), expected);
  EXPECT_EQ(analyzer.stream_stats(), std::vector<RtpStreamStats>{expected});
}

TEST(RtpAnalyzer, InvalidPacketChangesNothing) {
  RtpAnalyzer analyzer;
  ASSERT_TRUE(analyze(analyzer, {1}).ok());
  const auto before = analyzer.stream_stats();
  Bytes bad_padding = rtp_packet({2}, {1, 2, 0});
  bad_padding[0] |= 0x20;
  const Bytes invalid[] = {Bytes(11, 0x80), Bytes{0x40, 96, 0, 2, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44},
                           Bytes{0x8F, 96, 0, 2, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}, bad_padding};
  for (const Bytes& packet : invalid) {
    auto summary = analyzer.analyze_packet("rtp-x", 0, packet, 5, CaptureTime{});
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error_text().rfind("invalid RTP packet: ", 0), 0u) << summary.error_text();
    EXPECT_FALSE(RtpAnalyzer::payload_of(packet).has_value());
  }
  EXPECT_EQ(analyzer.stream_stats(), before);
  // The next valid packet follows on from the last valid one.
  auto next = analyze(analyzer, {2});
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next->warning_text(), std::nullopt);
}

struct SequenceCase {
  const char* name;
  std::vector<std::uint16_t> sequences;
  std::vector<std::optional<std::string>> warnings;  // one per packet
  std::uint64_t lost, duplicated, reordered;
};

TEST(RtpAnalyzer, TracksLossDuplicatesAndReordering) {
  const std::optional<std::string> none;
  const SequenceCase cases[] = {
      {"wrap is in order", {65535, 0}, {none, none}, 0, 0, 0},
      {"gap across the wrap", {65535, 2}, {none, "sequence gap: expected 0, got 2, missing 2"}, 2, 0, 0},
      {"late packet that fills its gap is not lost",
       {100, 101, 103, 102, 104},
       {none, none, "sequence gap: expected 102, got 103, missing 1", "reordered RTP sequence 102, last in-order 103",
        none},
       0, 0, 1},
      {"only the packets that never come are lost",
       {1, 2, 5, 3, 7},
       {none, none, "sequence gap: expected 3, got 5, missing 2", "reordered RTP sequence 3, last in-order 5",
        "sequence gap: expected 6, got 7, missing 1"},
       2, 0, 1},
      {"a packet from before the first one is no loss", {11, 10, 12}, {none, "reordered RTP sequence 10, last in-order 11", none},
       0, 0, 1},
      {"a duplicate does not hide a loss", {1, 3, 3}, {none, "sequence gap: expected 2, got 3, missing 1",
       "duplicate RTP sequence 3"}, 1, 1, 0},
      {"duplicate, not reorder", {5, 5, 6}, {none, "duplicate RTP sequence 5", none}, 0, 1, 0},
      {"gap of 29,999 is loss", {0, 30000}, {none, "sequence gap: expected 1, got 30000, missing 29999"}, 29999, 0, 0},
      {"gap of 30,000 is a reorder that keeps the in-order position",
       {0, 30001, 1},
       {none, "reordered RTP sequence 30001, last in-order 0", none},
       0, 0, 1},
      {"two late packets close behind never restart the run",
       {100, 101, 104, 102, 103, 105},
       {none, none, "sequence gap: expected 102, got 104, missing 2", "reordered RTP sequence 102, last in-order 104",
        "reordered RTP sequence 103, last in-order 104", none},
       0, 0, 2},
      {"two far stragglers that are not consecutive stay reordered",
       {500, 501, 10, 20, 502},
       {none, none, "reordered RTP sequence 10, last in-order 501", "reordered RTP sequence 20, last in-order 501",
        none},
       0, 0, 2},
  };
  for (const auto& c : cases) {
    RtpAnalyzer analyzer;
    Result<RtpPacketSummary> last = fail("no packet");
    for (std::size_t i = 0; i < c.sequences.size(); ++i) {
      last = analyze(analyzer, {c.sequences[i]});
      ASSERT_TRUE(last.ok());
      EXPECT_EQ(last->warning_text(), c.warnings[i]) << c.name << ", packet " << i;
    }
    const auto& stats = only_stream(analyzer);
    EXPECT_EQ(stats.packet_count, c.sequences.size()) << c.name;
    EXPECT_EQ(stats.lost_packets, c.lost) << c.name;
    EXPECT_EQ(stats.duplicated_packets, c.duplicated) << c.name;
    EXPECT_EQ(stats.reordered_packets, c.reordered) << c.name;
  }
}

TEST(RtpAnalyzer, ForgetsSequencesMoreThan2048DistinctNumbersAgo) {
  RtpAnalyzer analyzer;
  for (std::uint16_t seq = 1; seq <= 2048; ++seq) ASSERT_TRUE(analyze(analyzer, {seq}).ok());
  EXPECT_EQ(analyze(analyzer, {1})->warning_text(), "duplicate RTP sequence 1");
  ASSERT_TRUE(analyze(analyzer, {2049}).ok());
  // 1 has now left the window: it is late, not a duplicate.
  EXPECT_EQ(analyze(analyzer, {1})->warning_text(), "reordered RTP sequence 1, last in-order 2049");
  const auto stats = analyzer.stream_stats().at(0);
  EXPECT_EQ(stats.duplicated_packets, 1u);
  EXPECT_EQ(stats.reordered_packets, 1u);
}

// A camera that restarts keeps its SSRC but starts a new sequence run far away. Two
// consecutive packets of the new run resynchronise the tracking, so loss counts again.
TEST(RtpAnalyzer, ResynchronisesAfterARestartOfTheSequence) {
  struct Step {
    std::uint16_t sequence;
    std::optional<std::string> warning;
  };
  const std::vector<Step> forward = {
      {1000, std::nullopt},
      {1001, std::nullopt},
      {40000, "reordered RTP sequence 40000, last in-order 1001"},
      {40001, "RTP sequence resynchronised at 40001 after a jump from last in-order 1001"},
      {40002, std::nullopt},
      {40004, "sequence gap: expected 40003, got 40004, missing 1"},
  };
  const std::vector<Step> backward = {
      {20000, std::nullopt},
      {1000, "reordered RTP sequence 1000, last in-order 20000"},
      {1001, "RTP sequence resynchronised at 1001 after a jump from last in-order 20000"},
      {1003, "sequence gap: expected 1002, got 1003, missing 1"},
      {1002, "reordered RTP sequence 1002, last in-order 1003"},
  };
  for (const auto* steps : {&forward, &backward}) {
    RtpAnalyzer analyzer;
    for (const Step& step : *steps) {
      auto summary = analyze(analyzer, {step.sequence});
      ASSERT_TRUE(summary.ok());
      EXPECT_EQ(summary->warning_text(), step.warning) << step.sequence;
    }
    const auto stats = analyzer.stream_stats().at(0);
    // Backward, 1002 comes late and fills the gap of the new run.
    EXPECT_EQ(stats.lost_packets, steps == &forward ? 1u : 0u);
    EXPECT_EQ(stats.reordered_packets, steps == &forward ? 1u : 2u);
    // The restart warning holds none of the words from which the session builder counts loss.
    const std::string restart = *(*steps)[steps == &forward ? 3 : 2].warning;
    for (const char* word : {"missing ", "gap", "lost"}) EXPECT_EQ(restart.find(word), std::string::npos);
  }
}

TEST(RtpAnalyzer, WarnsAboutSsrcChangesAndPayloadTypeMismatches) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("m0-pt96"), 0}});
  const RtpFields a{10, 0, 0x11223344, 96};
  const RtpFields b{500, 0, 0x55667788, 96};
  EXPECT_EQ(analyze(analyzer, a)->warning_text(), std::nullopt);
  EXPECT_EQ(analyze(analyzer, b)->warning_text(), "SSRC changed on RTP channel 0: 0x11223344 -> 0x55667788");
  EXPECT_EQ(analyze(analyzer, {11, 0, 0x11223344, 96})->warning_text(),
            "SSRC changed on RTP channel 0: 0x55667788 -> 0x11223344");
  // A payload type mismatch outranks the SSRC change ...
  EXPECT_EQ(analyze(analyzer, {501, 0, 0x55667788, 97})->warning_text(), "payload type 97 does not match SDP payload type 96");
  // ... and a sequence warning outranks both.
  EXPECT_EQ(analyze(analyzer, {14, 0, 0x11223344, 97})->warning_text(), "sequence gap: expected 12, got 14, missing 2");
  EXPECT_EQ(analyzer.stream_stats().size(), 2u);
}

TEST(RtpAnalyzer, PacketsWithoutABoundTrackUseTheDefaults) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("m0-pt96"), 0}});
  auto summary = analyze(analyzer, {1, 0, 0x1, 33}, 0, 2);
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->warning_text(), std::nullopt);
  EXPECT_EQ(summary->track_id, std::nullopt);
  EXPECT_EQ(only_stream(analyzer).track_id, std::nullopt);
  EXPECT_EQ(analyzer.channel_codec(2), std::nullopt);
  EXPECT_EQ(analyzer.channel_media(2), std::nullopt);
  EXPECT_EQ(analyzer.channel_codec(0), "H264");
  EXPECT_EQ(analyzer.channel_media(0), "video");
}

TEST(RtpAnalyzer, LaterTrackForAChannelWinsAndStreamsKeepTheirTrack) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("first"), 0}, {video_track("second"), 0}});
  EXPECT_EQ(analyze(analyzer, {1})->track_id, "second");
  analyzer.set_tracks({{video_track("third"), 0}});
  auto summary = analyze(analyzer, {2});
  EXPECT_EQ(summary->track_id, "third");
  EXPECT_EQ(only_stream(analyzer).track_id, "second");
}

TEST(RtpAnalyzer, OneSsrcOnTwoChannelsIsOneStream) {
  RtpAnalyzer analyzer;
  ASSERT_TRUE(analyze(analyzer, {1}, 0, 0).ok());
  auto summary = analyze(analyzer, {2}, 0, 2);
  EXPECT_EQ(only_stream(analyzer).packet_count, 2u);
}

double jitter_after_three_packets(std::optional<std::uint32_t> clock_rate, std::uint32_t step) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("m0-pt96", 96, clock_rate), 0}});
  EXPECT_TRUE(analyze(analyzer, {1, 0}, 0).ok());
  EXPECT_TRUE(analyze(analyzer, {2, step}, 40).ok());
  return stream_after(analyzer, {3, 2 * step}, 100).jitter_ms;
}

TEST(RtpAnalyzer, EstimatesInterarrivalJitter) {
  // 90 kHz: the third packet is 1800 units late, so the jitter is 1800 / 16 units = 1.25 ms.
  EXPECT_DOUBLE_EQ(jitter_after_three_packets(90000, 3600), 1.25);
  EXPECT_DOUBLE_EQ(jitter_after_three_packets(std::nullopt, 3600), 1.25);
  // 8 kHz, 320 units per 40 ms: late by 160 units, 10 units of jitter, 1.25 ms.
  EXPECT_DOUBLE_EQ(jitter_after_three_packets(8000, 320), 1.25);
}

// An encoder with B-frames sends frames in decode order, each stamped with its presentation
// time: I0 P3 B1 B2 P6 B4 B5 …, one frame every 40 ms. The timestamps that step back are
// no network timing; without them the steady stream shows no jitter.
TEST(RtpAnalyzer, EncoderFrameReorderingIsNoJitter) {
  constexpr std::uint32_t kFrame = 3600;  // 25 frames/s at 90 kHz
  std::vector<std::uint32_t> presentation = {0};
  for (std::uint32_t anchor = 3; anchor <= 90; anchor += 3) {
    for (const std::uint32_t frame : {anchor, anchor - 2, anchor - 1}) presentation.push_back(frame);
  }
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("m0-pt96"), 0}});
  std::uint16_t sequence = 0;
  double jitter = -1;
  for (std::size_t slot = 0; slot < presentation.size(); ++slot) {
    // Three packets per frame, sent together.
    for (int packet = 0; packet < 3; ++packet) {
      auto summary = analyze(analyzer, {++sequence, 90000 + presentation[slot] * kFrame},
                             static_cast<std::int64_t>(slot) * 40);
      ASSERT_TRUE(summary.ok());
      jitter = only_stream(analyzer).jitter_ms;
    }
  }
  // Only the start, where the first anchor follows the keyframe one slot later, leaves a
  // trace that fades away; counting the B-frames kept it around 30 ms.
  EXPECT_LT(jitter, 0.05);
}

// The same formula still sees a late frame when its timestamp moves forward.
TEST(RtpAnalyzer, ALateFrameStillCountsAsJitter) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{video_track("m0-pt96"), 0}});
  constexpr std::uint32_t kStart = 1'000'000;
  ASSERT_TRUE(analyze(analyzer, {1, kStart}, 0).ok());
  ASSERT_TRUE(analyze(analyzer, {2, kStart + 3600}, 40).ok());
  // 40 ms late: 3600 units, a sixteenth of which is 2.5 ms.
  EXPECT_DOUBLE_EQ(stream_after(analyzer, {3, kStart + 7200}, 120).jitter_ms, 2.5);
  // A timestamp far behind is a new timeline, not reordering: it is the reference from now on,
  // and the next frame on time only lets the estimate decay.
  ASSERT_TRUE(analyze(analyzer, {4, kStart - 900'000}, 160).ok());
  EXPECT_DOUBLE_EQ(stream_after(analyzer, {5, kStart - 900'000 + 3600}, 200).jitter_ms, 2.5 * 15 / 16);
}

// Without an SDP track, a statically assigned payload type brings its own clock: PCMA
// packets of 20 ms (160 units at 8 kHz) every 20 ms show no jitter.
TEST(RtpAnalyzer, StaticPayloadTypesWithoutATrackUseTheirOwnClock) {
  RtpAnalyzer analyzer;
  double jitter = -1;
  for (std::uint16_t i = 0; i < 10; ++i) {
    auto summary = analyze(analyzer, {i, i * 160u, 0x5555, 8}, i * 20);
    ASSERT_TRUE(summary.ok());
    jitter = only_stream(analyzer).jitter_ms;
  }
  EXPECT_DOUBLE_EQ(jitter, 0.0);
  EXPECT_EQ(static_payload_type(8)->clock_rate, 8000u);
  EXPECT_EQ(static_payload_type(0)->media, StaticMedia::Audio);
  EXPECT_EQ(static_payload_type(26)->media, StaticMedia::Video);
  EXPECT_EQ(static_payload_type(96), std::nullopt);
  EXPECT_EQ(static_payload_type(2), std::nullopt);
}

TEST(RtpAnalyzer, ClockRateZeroFallsBackToTheDefault) {
  const double jitter = jitter_after_three_packets(0, 3600);
  EXPECT_TRUE(std::isfinite(jitter));
  EXPECT_DOUBLE_EQ(jitter, 1.25);
}

TEST(RtpAnalyzer, AveragesTheBitrateOverTheStreamDuration) {
  RtpAnalyzer analyzer;
  const Bytes payload(100, 0x41);
  EXPECT_TRUE(analyze(analyzer, {1}, 1000, 0, payload).ok());
  EXPECT_TRUE(analyze(analyzer, {2}, 1500, 0, payload).ok());
  // A packet stamped earlier than the latest does not shorten the duration.
  auto summary = analyze(analyzer, {3}, 1200, 0, payload);
  EXPECT_DOUBLE_EQ(only_stream(analyzer).bitrate_bps, 300 * 8 * 1000 / 500.0);
}

TEST(RtpAnalyzer, StampsPacketsWithTheClockWhenAskedForNow) {
  using namespace std::chrono;
  const auto fixed = sys_days{year{2024} / 5 / 1} + hours{12} + seconds{7} + milliseconds{250};
  RtpAnalyzer analyzer(common::Clock{[fixed] { return time_point_cast<system_clock::duration>(fixed); }});
  auto summary = analyzer.analyze_packet_now("rtp-1", 0, rtp_packet({1}));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->captured_at.text(), "2024-05-01T12:00:07.250Z");
  EXPECT_EQ(only_stream(analyzer).first_seen_at.text(), "2024-05-01T12:00:07.250Z");
}

TEST(RtpAnalyzer, PayloadOfSkipsTheHeader) {
  const Bytes packet = rtp_packet({1}, {0x65, 0x88});
  const auto payload = RtpAnalyzer::payload_of(packet);
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(Bytes(payload->begin(), payload->end()), (Bytes{0x65, 0x88}));
}

}  // namespace
}  // namespace korvane::media
