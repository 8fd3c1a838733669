// The GOP of a stream whose payloads a capture cut: keyframes told by the stored start of each
// payload, frames by the RTP timestamps.
#include "backend/replay/keyframe_timeline.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::backend::replay {
namespace {

// One case: the leading bytes of an RTP payload and whether they alone must count as a keyframe.
// The name becomes the test's suffix, so it has to be unique and free of spaces and punctuation.
struct PayloadStart {
  const char* name;
  common::VideoCodec codec;
  std::vector<std::uint8_t> payload;
  bool keyframe;
};

class CarriesKeyframe : public ::testing::TestWithParam<PayloadStart> {};

TEST_P(CarriesKeyframe, ReadsTheNalHeaderInEveryPacketisation) {
  const auto& c = GetParam();
  EXPECT_EQ(carries_keyframe(c.codec, c.payload), c.keyframe);
}

// H.264 keeps the unit type in the low five bits, so 0x65 gives 5, an IDR slice. In a fragment the
// type sits in the second byte: 0x85 and 0x05 both give 5, so a middle fragment counts as well as
// the first. The cut aggregate is false because its bytes end before the IDR unit.
INSTANTIATE_TEST_SUITE_P(
    Payloads, CarriesKeyframe,
    ::testing::Values(PayloadStart{"H264Idr", common::VideoCodec::H264, {0x65, 0x88}, true},
                      PayloadStart{"H264NonIdr", common::VideoCodec::H264, {0x41, 0x9A}, false},
                      PayloadStart{"H264FuStartOfIdr", common::VideoCodec::H264, {0x7C, 0x85, 0x88}, true},
                      PayloadStart{"H264FuMiddleOfIdr", common::VideoCodec::H264, {0x7C, 0x05, 0x88}, true},
                      PayloadStart{"H264FuMiddleOfNonIdr", common::VideoCodec::H264, {0x7C, 0x01, 0x88}, false},
                      PayloadStart{"H264StapWithIdr", common::VideoCodec::H264, {0x78, 0x00, 0x02, 0x67, 0x42, 0x00, 0x01, 0x65}, true},
                      PayloadStart{"H264StapCutBeforeIdr", common::VideoCodec::H264, {0x78, 0x00, 0x02, 0x67, 0x42}, false},
                      PayloadStart{"H265Idr", common::VideoCodec::H265, {0x26, 0x01}, true},
                      PayloadStart{"H265Trail", common::VideoCodec::H265, {0x02, 0x01}, false},
                      PayloadStart{"H265FuStartOfCra", common::VideoCodec::H265, {0x62, 0x01, 0x95}, true},
                      PayloadStart{"H265FuEndOfIdr", common::VideoCodec::H265, {0x62, 0x01, 0x53}, true},
                      PayloadStart{"H265FuEndOfTrail", common::VideoCodec::H265, {0x62, 0x01, 0x41}, false},
                      PayloadStart{"H265ApWithIdr", common::VideoCodec::H265, {0x60, 0x01, 0x00, 0x02, 0x40, 0x01, 0x00, 0x02, 0x26, 0x01}, true},
                      PayloadStart{"Empty", common::VideoCodec::H264, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyframeTimeline, GopFromTheFirstTwoKeyframes) {
  KeyframeTimeline timeline;
  EXPECT_FALSE(timeline.figures());
  for (std::uint32_t frame = 0; frame < 70; ++frame) {
    // 65,536 ticks remain before the wrap, so it falls between frames 18 and 19, inside the first
    // GOP. The 90,000 ticks to the second keyframe come out right only when subtracted modulo
    // 2^32.
    const std::uint32_t timestamp = 0xFFFF0000u + frame * 3600;  // 25 frames/s, wrapping
    // A keyframe every 25 frames, in three packets of which only the first tells.
    for (int packet = 0; packet < 3; ++packet) timeline.note(timestamp, frame % 25 == 0 && packet == 0);
  }
  const auto figures = timeline.figures();
  ASSERT_TRUE(figures);
  // Frames 0, 25 and 50; their later packets, noted as false, must not change the count.
  EXPECT_EQ(timeline.keyframes(), 3u);
  EXPECT_EQ(figures->gop_frames, 25u);
  EXPECT_DOUBLE_EQ(figures->gop_ms, 1000.0);
}

// A capture cut at its snapshot length may store no packet at all of some frames.
TEST(KeyframeTimeline, FramesWithoutAStoredPacketStillCount) {
  KeyframeTimeline timeline;
  for (std::uint32_t frame = 0; frame < 60; ++frame) {
    // Leaves out frames 3, 7, 11, 15, 19 and 23 of the first GOP, so only 19 of its 25 frames are
    // noted and counting them would fall short. Keyframes 0, 25 and 50 all pass the filter.
    if (frame % 4 == 3 || (frame > 30 && frame < 40)) continue;
    timeline.note(frame * 3600, frame % 25 == 0);
  }
  const auto figures = timeline.figures();
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->gop_frames, 25u);
  EXPECT_DOUBLE_EQ(figures->gop_ms, 1000.0);
}

}  // namespace
}  // namespace korvane::backend::replay
