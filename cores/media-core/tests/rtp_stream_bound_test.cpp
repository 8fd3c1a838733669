// The analyzer tracks at most kMaxTrackedStreams SSRCs; packets of further SSRCs are
// summarised with a warning and counted, and the tracked streams go on as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtp/rtp_analyzer.hpp"
#include "rtp_packet_builder.hpp"

namespace korvane::media {
namespace {

using testing::rtp_packet;
using testing::RtpFields;

// One fixed capture time for the whole file, so a test can check that the summary carries it
// through unchanged.
const CaptureTime kCapturedAt = testing::captured_0725();

// Each SSRC on a channel of its own (its low byte), so no packet earns an "SSRC changed" warning.
std::uint8_t channel_of(std::uint32_t ssrc) { return static_cast<std::uint8_t>(ssrc); }

// The id comes from the sequence number, so sequence 7 gives "rtp-7", and packets of different
// SSRCs may share an id. The payload is the two-byte default of rtp_packet.
Result<RtpPacketSummary> analyze(RtpAnalyzer& analyzer, const RtpFields& fields, std::int64_t time_ms = 0) {
  return analyzer.analyze_packet(testing::kept_id("rtp-" + std::to_string(fields.sequence)), channel_of(fields.ssrc),
                                 rtp_packet(fields), time_ms, kCapturedAt);
}

// One packet from each of SSRCs 1 … count.
void fill_table(RtpAnalyzer& analyzer, std::uint32_t count) {
  // Sequence 100 makes 101 the next in order for each stream. A failed ASSERT leaves only this
  // helper, not the calling test. SSRCs up to 255 get a channel each; 256 would fall on channel 0.
  for (std::uint32_t ssrc = 1; ssrc <= count; ++ssrc) ASSERT_TRUE(analyze(analyzer, {100, 0, ssrc}).ok());
}

TEST(RtpStreamBound, APacketOfOneSsrcTooManyIsSummarisedWithAWarningButNotTracked) {
  RtpAnalyzer analyzer;
  // The track sits on channel 0xEF (239), clear of channels 1 to 64 that fill_table uses.
  analyzer.set_tracks(
      {{MediaTrack{"m0-pt96", "video", "H264", common::VideoCodec::H264, 90000, 96, std::nullopt, std::nullopt}, channel_of(0xDEADBEEF)}});
  fill_table(analyzer, kMaxTrackedStreams);
  EXPECT_EQ(analyzer.untracked_packets(), 0u);

  auto summary = analyze(analyzer, {7, 3000, 0xDEADBEEF, 96, true}, 40);
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->warning_text(), "SSRC 0xdeadbeef not tracked: 64 SSRC streams are tracked already");
  EXPECT_EQ(summary->ssrc, 0xDEADBEEFu);
  EXPECT_EQ(summary->sequence, 7);
  EXPECT_EQ(summary->rtp_timestamp, 3000u);
  EXPECT_TRUE(summary->marker);
  EXPECT_EQ(summary->payload_size, 2u);
  // The track is found although the SSRC has no place in the table, so the lookup must not depend
  // on the stream being tracked.
  EXPECT_EQ(summary->track_id, "m0-pt96");
  EXPECT_EQ(summary->id, "rtp-7");
  EXPECT_EQ(summary->captured_at, kCapturedAt);

  EXPECT_EQ(analyzer.untracked_packets(), 1u);
  const auto stats = analyzer.stream_stats();
  EXPECT_EQ(stats.size(), kMaxTrackedStreams);
  // The newcomer must not push out a stream that is already in the table.
  for (const RtpStreamStats& stream : stats) EXPECT_NE(stream.ssrc, 0xDEADBEEFu);
}

TEST(RtpStreamBound, TrackedStreamsGoOnAndFurtherSsrcsStayUntracked) {
  RtpAnalyzer analyzer;
  fill_table(analyzer, kMaxTrackedStreams);
  struct Step {
    std::uint32_t ssrc;
    std::uint16_t sequence;
    std::optional<std::string> warning;
  };
  // SSRC 1000 is refused twice and warned about both times. SSRC 1 skips 102 and 103, which shows
  // that gaps are still found while the table is full.
  const std::vector<Step> steps = {
      {1, 101, std::nullopt},
      {1000, 5, "SSRC 0x000003e8 not tracked: 64 SSRC streams are tracked already"},
      {1000, 6, "SSRC 0x000003e8 not tracked: 64 SSRC streams are tracked already"},
      {kMaxTrackedStreams, 101, std::nullopt},
      {1, 104, "sequence gap: expected 102, got 104, missing 2"},
      {0xFFFFFFFF, 1, "SSRC 0xffffffff not tracked: 64 SSRC streams are tracked already"},
  };
  for (const Step& step : steps) {
    auto summary = analyze(analyzer, {step.sequence, 0, step.ssrc});
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->warning_text(), step.warning) << step.ssrc << " " << step.sequence;
  }
  // Packets are counted, not SSRCs: two of SSRC 1000 and one of 0xFFFFFFFF.
  EXPECT_EQ(analyzer.untracked_packets(), 3u);
  for (const RtpStreamStats& stream : analyzer.stream_stats()) {
    if (stream.ssrc == 1u) {
      // One packet from fill_table plus sequences 101 and 104; the two lost ones are 102 and 103.
      EXPECT_EQ(stream.packet_count, 3u);
      EXPECT_EQ(stream.lost_packets, 2u);
    } else if (stream.ssrc == kMaxTrackedStreams) {
      EXPECT_EQ(stream.packet_count, 2u);
    } else {
      // Streams that got no further packet keep the single one from fill_table.
      EXPECT_EQ(stream.packet_count, 1u);
    }
  }
}

TEST(RtpStreamBound, BelowTheBoundEverySsrcIsTrackedAndNothingIsCountedUntracked) {
  RtpAnalyzer analyzer;
  fill_table(analyzer, kMaxTrackedStreams - 1);
  // Takes the last free place, the 64th, so the bound itself is still allowed.
  auto last = analyze(analyzer, {100, 0, 0xABCDEF99});
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last->warning_text(), std::nullopt);
  EXPECT_EQ(analyzer.stream_stats().size(), kMaxTrackedStreams);
  EXPECT_EQ(analyzer.untracked_packets(), 0u);
}

}  // namespace
}  // namespace korvane::media
