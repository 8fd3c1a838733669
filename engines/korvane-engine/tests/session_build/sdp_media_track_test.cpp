/*
 * Takes one SDP answer with an H.264 and an H.265 video track through the parser and
 * media_tracks_of, then hands the resulting track list to both depacketizers and the RTP analyzer.
 * All later steps read that one list, so a field lost in the conversion shows again where it is
 * used.
 */
#include "backend/session_build/media_ingest.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "rtp/rtp_analyzer.hpp"

namespace korvane::backend::session_build {
namespace {

using namespace media;

TEST(SdpMediaTrack, FeedsTheAnalysisFromADescribeAnswer) {
  const char* sdp =
      "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=cam\r\nt=0 0\r\n"
      "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
      "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0LAHw==,aM4=\r\na=control:track1\r\n"
      "m=video 0 RTP/AVP 97\r\na=rtpmap:97 H265/0\r\na=control:track2\r\n";
  auto tracks = rtsp::sdp::parse_sdp_tracks(sdp, "rtsp://127.0.0.1/cam", std::nullopt, std::nullopt);
  ASSERT_TRUE(tracks.ok()) << tracks.error_text();
  const auto media = media_tracks_of(*tracks);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[0].id, (*tracks)[0].id);
  EXPECT_EQ(media[0].codec, "H264");
  EXPECT_EQ(media[0].video_codec, common::VideoCodec::H264);
  EXPECT_EQ(media[1].video_codec, common::VideoCodec::H265);
  EXPECT_EQ(media[0].payload_type, 96);
  EXPECT_EQ(media[0].clock_rate, 90000u);
  EXPECT_EQ(media[0].sps_b64, "Z0LAHw==");
  EXPECT_EQ(media[0].pps_b64, "aM4=");

  H264Depacketizer h264;
  // Copied out of the event, so the checks below do not depend on how long the returned list
  // lives.
  const auto state = *h264.seed_from_sdp(media).at(0).codec_state();
  EXPECT_TRUE(state.sps_seen && state.pps_seen);
  EXPECT_EQ(state.profile_level.value().text(), "profile_idc=66 level_idc=31");
  // The H.265 depacketizer takes the H.265 track's payload type, and only that one.
  H265Depacketizer h265;
  const std::vector<std::uint8_t> idr = {0x26, 0x01, 0xAF};
  RtpPacketSummary on_h265_track;
  on_h265_track.payload_type = 97;
  RtpPacketSummary on_h264_track;
  on_h264_track.payload_type = 96;
  MediaEvents units;
  // Nothing is registered yet, so payload type 97 is ignored; the same packet yields a unit once
  // the tracks are known.
  h265.push_packet(on_h265_track, idr, units);
  EXPECT_TRUE(units.empty());
  h265.register_payload_types(media);
  h265.push_packet(on_h265_track, idr, units);
  ASSERT_EQ(units.size(), 1u);
  ASSERT_NE(units[0].unit(), nullptr);
  EXPECT_EQ(units[0].unit()->label(), "idr/cra");
  // The list still held one unit before this call, so the empty result also shows that a push
  // replaces what an earlier push left there.
  h265.push_packet(on_h264_track, idr, units);
  EXPECT_TRUE(units.empty());

  RtpAnalyzer analyzer;
  // Each track is paired with its channel number, 0 and 2, and the lookups below go by that
  // number.
  analyzer.set_tracks({{media[0], 0}, {media[1], 2}});
  EXPECT_EQ(analyzer.channel_codec(2), "H265");
  EXPECT_EQ(analyzer.channel_media(0), "video");
}

}  // namespace
}  // namespace korvane::backend::session_build
