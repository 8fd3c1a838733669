/*
 * Checks how the analyzer classifies a channel as video or H.265 from the track bound to it.
 * Tracks are bound through set_tracks, then queried by channel number without any packet being
 * analyzed. Channels with no track are covered too, as they get default answers instead of an
 * error.
 */
#include <gtest/gtest.h>

#include "rtp/rtp_analyzer.hpp"

namespace korvane::media {
namespace {

MediaTrack track(std::string media, std::string codec) {
  // The codec is copied, not moved, because the next initialiser still reads it to find the enum
  // value.
  return MediaTrack{"m0-pt96", std::move(media), codec, common::video_codec_named(codec), 90000, 96, std::nullopt, std::nullopt};
}

TEST(RtpAnalyzer, ChannelKindsAgreeWithTheChannelTexts) {
  struct Case {
    const char* media;
    const char* codec;
    bool video;
    bool h265;
  };
  // Media and codec are judged independently and without regard to case: "application" with "h265"
  // is H.265 but not video.
  const Case cases[] = {
      {"video", "H264", true, false}, {"Video", "H265", true, true}, {"VIDEO", "hevc", true, true},
      {"video", "HEVC", true, true},  {"audio", "PCMU", false, false}, {"application", "h265", false, true},
      {"video", "unknown", true, false},
  };
  for (const Case& c : cases) {
    RtpAnalyzer analyzer;
    analyzer.set_tracks({{track(c.media, c.codec), 4}});
    EXPECT_EQ(analyzer.channel_is_video(4), c.video) << c.media;
    EXPECT_EQ(analyzer.channel_is_h265(4), c.h265) << c.codec;
    ASSERT_NE(analyzer.channel_track(4), nullptr);
    EXPECT_EQ(analyzer.channel_track(4)->codec, c.codec);
    // A channel without a track is taken as video that is not H.265.
    EXPECT_TRUE(analyzer.channel_is_video(5));
    EXPECT_FALSE(analyzer.channel_is_h265(5));
    EXPECT_EQ(analyzer.channel_track(5), nullptr);
  }
}

TEST(RtpAnalyzer, ChannelKindsFollowTheLatestTrackTable) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{track("video", "H265"), 0}, {track("audio", "PCMA"), 2}});
  // Replaces the whole table, so channel 2 loses its audio track and falls back to the video
  // default.
  analyzer.set_tracks({{track("video", "H264"), 0}});
  EXPECT_FALSE(analyzer.channel_is_h265(0));
  EXPECT_TRUE(analyzer.channel_is_video(2));
  EXPECT_EQ(analyzer.channel_track(2), nullptr);
}

}  // namespace
}  // namespace korvane::media
