// Media units grouped into access units: kinds, summaries, loss and corruption, sizes from the
// packets' frame entries, and the GOP and frame-rate figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/session_build/session_builder.hpp"
#include "builder_events.hpp"

namespace korvane::backend::session_build {
namespace {

using namespace testing;
using domain::FrameKind;

// Feeds scripted RTP packets and media units to a SessionBuilder and checks the access units and
// video figures of the session that comes out. A test builds its events with the helpers from
// builder_events.hpp, passes them to on_rtp_packet and on_media_unit, then moves the builder into
// finished, after which it takes no more events. Units join a frame by RTP timestamp, and a unit
// finds its packet by the id both carry. Tests about loss, bytes or offsets therefore feed the
// packet first and its unit next, under one id; the others feed units alone. No state is shared
// between tests.
SessionBuilder make_builder() { return SessionBuilder("live-test", domain::ProbeSource{}); }

// Takes the builder by value because finish is called on an rvalue, so the caller has to move its
// builder in. The callback hands back the findings already in the session and so adds none of its
// own.
domain::StreamSession finished(SessionBuilder builder) {
  return std::move(builder).finish([](const domain::StreamSession& s) { return s.findings; });
}

// Four units on three timestamps make three frames: the two at 4000 merge into index 1, counted
// from 0, and their labels are joined in the summary.
TEST(AccessUnits, UnitsOfOneTimestampShareAFrame) {
  auto builder = make_builder();
  for (std::uint32_t ts : {1000u, 4000u, 4000u, 7000u}) builder.on_media_unit(unit("non-idr", ts), 0);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.access_units.size(), 3u);
  EXPECT_EQ(session.access_units[1].index, 1u);
  EXPECT_EQ(session.access_units[1].rtp_timestamp, 4000u);
  EXPECT_EQ(session.access_units[1].nal_summary, "non-idr + non-idr");
}

// Frames are ordered by distance from one another on the wrapping 32-bit clock, not by raw value.
// From 0xFFFFF000, 0xFFFFF800 lies 2,048 ticks ahead and 0x800 lies 6,144 ahead, whereas a plain
// numeric sort would put 0x800 first.
TEST(AccessUnits, LateAndWrappedTimestampsKeepAscendingOrder) {
  auto builder = make_builder();
  // 0x800 has wrapped past 2^32; 0xFFFFF800 then comes late and lands between the two.
  for (std::uint32_t ts : {0xFFFFF000u, 0x800u, 0xFFFFF800u}) builder.on_media_unit(unit("trail", ts), 0);
  const auto session = finished(std::move(builder));
  std::vector<std::uint32_t> order;
  for (const auto& frame : session.access_units) order.push_back(frame.rtp_timestamp);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0xFFFFF000u, 0xFFFFF800u, 0x800u}));

  // A second timestamp below the first is a step back of 3,000 ticks, not a jump of almost 2^32
  // forward, so 7,000 has to sort in front of the frame that opened the stream.
  auto stepped_back = make_builder();
  for (std::uint32_t ts : {10'000u, 7'000u}) stepped_back.on_media_unit(unit("trail", ts), 0);
  const auto back = finished(std::move(stepped_back));
  EXPECT_EQ(back.access_units.at(0).rtp_timestamp, 7'000u);
}

// A keyframe label decides the kind even behind parameter sets. Parameter sets on their own make a
// ParameterSet frame, but a slice beside them makes the frame predicted while has_parameter_set
// stays true. Without a B slice type the rest counts as P, even a frame of just sei and aud.
TEST(AccessUnits, KindsFollowTheLabels) {
  struct Case {
    std::vector<std::string> labels;
    std::optional<char> slice_type;
    FrameKind kind;
    bool parameter_set;
  };
  const Case cases[] = {
      {{"sps", "pps", "idr"}, std::nullopt, FrameKind::KeyframeIdr, true},
      {{"vps", "sps", "pps"}, std::nullopt, FrameKind::ParameterSet, true},
      {{"sps", "pps", "trail"}, std::nullopt, FrameKind::PredictedP, true},
      {{"non-idr"}, std::nullopt, FrameKind::PredictedP, false},
      {{"non-idr"}, 'B', FrameKind::BidirectionalB, false},
      {{"sei", "aud"}, std::nullopt, FrameKind::PredictedP, false},
      {{"vps", "sps", "pps", "idr/cra"}, std::nullopt, FrameKind::KeyframeIdr, true},
  };
  for (const auto& c : cases) {
    auto builder = make_builder();
    for (const auto& label : c.labels) {
      // One timestamp for the whole case keeps its labels in a single access unit. A label that
      // both codecs share comes out as an H.264 unit, since unit() tries that codec first.
      auto u = unit(label, 3000);
      u.slice_type = c.slice_type;
      builder.on_media_unit(u, 0);
    }
    const auto session = finished(std::move(builder));
    ASSERT_EQ(session.access_units.size(), 1u);
    EXPECT_EQ(session.access_units[0].kind, c.kind) << c.labels.back();
    EXPECT_EQ(session.access_units[0].has_parameter_set, c.parameter_set) << c.labels.back();
  }
}

// Six units share timestamp 1 and the summary stops after four. Aggregate prefixes such as stap-a-
// stay in the text, and the order is that of arrival.
TEST(AccessUnits, SummaryShowsTheFirstFourLabelsUnchanged) {
  auto builder = make_builder();
  for (const char* label : {"sps", "stap-a-pps", "sei", "idr", "fu-a-start", "idr"}) {
    builder.on_media_unit(unit(label, 1), 0);
  }
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.access_units.at(0).nal_summary, "sps + stap-a-pps + sei + idr");
}

// Frame 1 loses a packet itself. Frame 2 arrives whole but is predicted from the damaged chain, so
// it is corrupted without local loss, and the IDR at 9000 ends the chain.
TEST(AccessUnits, LossCorruptsTheReferenceChainUntilACleanKeyframe) {
  auto builder = make_builder();
  auto gap = rtp_packet("rtp-2", 3000);
  // The warning sits on the packet, not on the unit. Frame 1 learns of the loss because its unit
  // names the same id, rtp-2.
  gap.warning = gap_warning(1);
  builder.on_rtp_packet(rtp_packet("rtp-1", 0), 0, {}, true);
  builder.on_media_unit(unit("idr", 0, "rtp-1"), 0);
  builder.on_rtp_packet(gap, 40, {}, true);
  builder.on_media_unit(unit("non-idr", 3000, "rtp-2"), 40);
  builder.on_rtp_packet(rtp_packet("rtp-3", 6000), 80, {}, true);
  builder.on_media_unit(unit("non-idr", 6000, "rtp-3"), 80);
  builder.on_rtp_packet(rtp_packet("rtp-4", 9000), 120, {}, true);
  builder.on_media_unit(unit("idr", 9000, "rtp-4"), 120);
  const auto session = finished(std::move(builder));
  const auto& f = session.access_units;
  ASSERT_EQ(f.size(), 4u);
  EXPECT_FALSE(f[0].gop_corrupted);
  EXPECT_TRUE(f[1].local_loss);
  EXPECT_TRUE(f[1].gop_corrupted);
  // This frame has both flags set yet carries one warning, the one about its own gap. The text
  // about a prior loss is for frames that merely inherit the damage.
  EXPECT_EQ(f[1].warnings, std::vector<std::string>{"RTP sequence gap on this frame"});
  EXPECT_FALSE(f[2].local_loss);
  EXPECT_TRUE(f[2].gop_corrupted);
  EXPECT_EQ(f[2].warnings, std::vector<std::string>{"Corrupted due to prior reference-frame packet loss"});
  EXPECT_FALSE(f[3].gop_corrupted);
  // Frames 1 and 2 count: the one that lost a packet and the one that inherited the corruption.
  EXPECT_EQ(session.video_spec.corrupted_frames, 2u);
}

// The same kind of loss as in the chain test, but in a B frame, which is not treated as a
// reference. It keeps local_loss, and the P frame behind it stays free of corruption and warnings.
TEST(AccessUnits, LossInABFrameCorruptsOnlyThatFrame) {
  auto builder = make_builder();
  auto gap = rtp_packet("rtp-1", 0);
  gap.warning = gap_warning(2);
  builder.on_rtp_packet(gap, 0, {}, true);
  auto b = unit("non-idr", 0, "rtp-1");
  b.slice_type = 'B';
  builder.on_media_unit(b, 0);
  // No packet with id rtp-9 was fed, so this frame has no loss of its own and could turn corrupted
  // only by inheriting it.
  builder.on_media_unit(unit("non-idr", 3000, "rtp-9"), 0);
  const auto session = finished(std::move(builder));
  EXPECT_TRUE(session.access_units[0].local_loss);
  EXPECT_FALSE(session.access_units[0].gop_corrupted);
  EXPECT_FALSE(session.access_units[1].gop_corrupted);
  EXPECT_TRUE(session.access_units[1].warnings.empty());
}

// Loss is looked up in the stored packet rows, which stop at 25,000. The loop fills them, so the
// packet with the gap is number 25,001, has no row, and its frame shows no local loss.
TEST(AccessUnits, UnstoredRowsNeverMarkLoss) {
  auto builder = make_builder();
  for (int i = 0; i < 25'000; ++i) builder.on_rtp_packet(rtp_packet("rtp-x", 0, 1), 0, {}, true);
  auto gap = rtp_packet("rtp-late", 3000);
  gap.warning = gap_warning(1);
  builder.on_rtp_packet(gap, 0, {}, true);
  builder.on_media_unit(unit("non-idr", 3000, "rtp-late"), 0);
  const auto session = finished(std::move(builder));
  EXPECT_FALSE(session.access_units.at(0).local_loss);
}

// No RTP packet is fed, so sizes and offsets fall back to estimates. Frame 7 lies 7 x 3,600 =
// 25,200 ticks after the first, which is 280 ms on the 90 kHz clock, although its units were
// handed over at offset 0.
TEST(AccessUnits, FragmentTroubleAndFallbackSizes) {
  auto builder = make_builder();
  for (std::uint32_t i = 0; i < 8; ++i) builder.on_media_unit(unit("non-idr", i * 3600), 0);
  // Shares the timestamp of the last slice, so it marks frame 7 as incomplete instead of opening a
  // ninth frame. The packet count stays 1 although the frame now has two units.
  builder.on_media_unit(unit("bad-fu-a", 7 * 3600, "rtp-1"), 0);
  const auto session = finished(std::move(builder));
  const auto& frame = session.access_units.at(7);
  EXPECT_TRUE(frame.fragment_incomplete);
  EXPECT_EQ(frame.offset_ms, 280.0);
  EXPECT_EQ(frame.total_bytes, 1200u);
  EXPECT_EQ(frame.packet_count, 1u);
  EXPECT_EQ(frame.warnings, std::vector<std::string>{"H264 FU-A fragment incomplete"});
}

// A capture that starts inside a fragmented frame: its first packet yields no unit. Every frame
// must still find its packets' bytes and offsets.
TEST(AccessUnits, FramesFindTheirPacketsWhenTheFirstPacketYieldsNoUnit) {
  // Packets start at timestamp 500 and units at 3500. If each side counted from its own first
  // timestamp they would be 3,000 ticks apart, and frame 0 would pick up the 900 bytes and 1.0 ms
  // of the packet without a unit. Sizes of 700 + i and offsets of 10 x i show which packet a frame
  // found.
  auto builder = make_builder();
  builder.on_rtp_packet(rtp_packet("rtp-1", 500, 900), 1.0, {}, true);  // middle of a fragment
  for (std::uint32_t i = 1; i <= 3; ++i) {
    const std::string id = "rtp-" + std::to_string(i + 1);
    builder.on_rtp_packet(rtp_packet(id, 500 + i * 3000, 700 + i), 10.0 * i, {}, true);
    builder.on_media_unit(unit("non-idr", 500 + i * 3000, id), 10.0 * i);
  }
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.access_units.size(), 3u);
  EXPECT_EQ(session.access_units[0].total_bytes, 701u);
  EXPECT_EQ(session.access_units[0].offset_ms, 10.0);
  EXPECT_EQ(session.access_units[2].total_bytes, 703u);
  EXPECT_EQ(session.access_units[2].offset_ms, 30.0);
}

// Keyframes at 2, 32 and 35 give a GOP of 32 - 2 = 30 frames, or 30 x 3,000 = 90,000 ticks = 1,000
// ms. The shorter gap of 3 counts towards idr_count but is not averaged in.
TEST(FrameFigures, GopFromTheFirstTwoKeyframes) {
  auto builder = make_builder();
  for (std::uint32_t i = 0; i < 40; ++i) {
    const bool key = i == 2 || i == 32 || i == 35;
    builder.on_media_unit(unit(key ? "idr" : "non-idr", 1000 + i * 3000), 0);
  }
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.video_spec.idr_count, 3u);
  EXPECT_EQ(session.video_spec.gop_frames, 30u);
  EXPECT_EQ(session.video_spec.gop_ms, 1000.0);

  // One keyframe has no distance to another, so both figures stay unset rather than becoming 0.
  auto single = make_builder();
  single.on_media_unit(unit("idr", 0), 0);
  const auto one = finished(std::move(single));
  EXPECT_EQ(one.video_spec.gop_frames, std::nullopt);
  EXPECT_EQ(one.video_spec.gop_ms, std::nullopt);
}

TEST(FrameFigures, FrameRateFromTheRtpClock) {
  struct Case {
    std::uint32_t frames;
    std::uint32_t step;
    std::optional<double> fps;
  };
  // 31 frames have 30 steps of 3,000 ticks, one second, hence 30 fps. Five frames 2,250 ticks
  // apart span just 100 ms and give no figure, while four frames over three seconds do. Frames 90
  // ticks apart would mean 1,000 fps and are held at 240.
  const Case cases[] = {
      {31, 3000, 30.0}, {3, 3000, std::nullopt}, {5, 2250, std::nullopt}, {1000, 90, 240.0}, {4, 90000, 1.0},
  };
  for (const auto& c : cases) {
    auto builder = make_builder();
    for (std::uint32_t i = 0; i < c.frames; ++i) builder.on_media_unit(unit("non-idr", i * c.step), 0);
    const auto session = finished(std::move(builder));
    EXPECT_EQ(session.video_spec.fps_estimate, c.fps) << c.frames;
  }
}

// Payloads cut by a capture's snapshot length give few frames; the RTP headers of all packets
// still tell the rate.
TEST(FrameFigures, FrameRateFromEveryPacketsTimestampWhenFewFramesWereDepacketized) {
  // Units come from each tenth packet, i = 0, 10 to 50, which makes 6 frames 36,000 ticks apart,
  // or 2.5 fps by themselves. The 51 packet timestamps are 3,600 ticks apart, and 90,000 / 3,600
  // gives the expected 25.
  auto builder = make_builder();
  for (std::uint32_t i = 0; i < 51; ++i) {
    const std::string id = "rtp-" + std::to_string(i + 1);
    builder.on_rtp_packet(rtp_packet(id, i * 3600, 200), 40.0 * i, {}, true);
    if (i % 10 == 0) builder.on_media_unit(unit("non-idr", i * 3600, id), 40.0 * i);
  }
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.video_spec.total_frames, 6u);
  EXPECT_EQ(session.video_spec.fps_estimate, 25.0);
}

// 401 distinct timestamps compete for 360 places, so 41 units are dropped. The late frame at 0
// takes a place and pushes out the highest one kept, leaving i = 0 to 358 behind it. The keyframe
// at i = 380 lies beyond the limit, so idr_count is 0.
TEST(FrameFigures, OnlyThe360EarliestFramesCount) {
  auto builder = make_builder();
  for (std::uint32_t i = 0; i < 400; ++i) builder.on_media_unit(unit(i == 380 ? "idr" : "non-idr", 10 + i * 3000), 0);
  builder.on_media_unit(unit("non-idr", 0), 0);  // a late frame before all others still counts
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.access_units.size(), 360u);
  EXPECT_EQ(session.access_units.front().rtp_timestamp, 0u);
  EXPECT_EQ(session.video_spec.total_frames, 360u);
  EXPECT_EQ(session.video_spec.idr_count, 0u);
  EXPECT_EQ(session.metadata.at("builder.dropped.media_units"), "41");
}

}  // namespace
}  // namespace korvane::backend::session_build
