// The conversions of the cores' records into the session's: every field reaches its record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backend/session_build/domain_records.hpp"
#include "rtp/rtp_warning.hpp"

namespace korvane::backend::session_build {
namespace {

TEST(DomainRecords, ExchangeRecordKeepsEveryFieldButTheCaptureTime) {
  const rtsp::message::RtspMessageSummary message{
      .id = "msg-3", .captured_at = "2026-01-02T03:04:05.678Z", .direction = "server -> client",
      .method_or_status = "200 OK", .headers = {{"CSeq", "3"}, {"Session", "ab12;timeout=60"}},
      .raw_redacted = "RTSP/1.0 200 OK\r\n", .warnings = {"odd header"}, .related_method = "SETUP", .cseq = "3",
      .session = "ab12;timeout=60", .transport = "RTP/AVP/TCP;interleaved=0-1", .content_type = "application/sdp",
      .body_length = 42};
  const domain::RtspExchangeRecord expected{
      .id = "msg-3", .offset_ms = 12.5, .direction = "server -> client", .method_or_status = "200 OK",
      .related_method = "SETUP", .cseq = "3", .session = "ab12;timeout=60", .transport = "RTP/AVP/TCP;interleaved=0-1",
      .content_type = "application/sdp", .body_length = 42, .headers = {{"CSeq", "3"}, {"Session", "ab12;timeout=60"}},
      .raw_redacted = "RTSP/1.0 200 OK\r\n", .warnings = {"odd header"}};
  EXPECT_EQ(exchange_record(message, 12.5), expected);
}

TEST(DomainRecords, TrackSummaryTakesTheVpsFromTheCaller) {
  const rtsp::sdp::SdpTrack track{
      .id = "m0-pt96", .media = "video", .codec = "H265", .video_codec = common::VideoCodec::H265,
      .warnings = {"no rtpmap"}, .control = "trackID=1", .resolved_control = "rtsp://cam/stream/trackID=1",
      .fmtp = "sprop-vps=QAE=", .sps_b64 = "Z0I=", .pps_b64 = "aM4=", .profile_level_id = "42e01f",
      .packetization_mode = "1", .clock_rate = 90000, .payload_type = 96,
      .request_url = "rtsp://user:canary@cam/stream/trackID=1"};
  const domain::SdpTrackSummary expected{
      .id = "m0-pt96", .media = "video", .codec = "H265", .payload_type = 96, .clock_rate = 90000,
      .control = "trackID=1", .resolved_control = "rtsp://cam/stream/trackID=1", .fmtp = "sprop-vps=QAE=",
      .sps_b64 = "Z0I=", .pps_b64 = "aM4=", .vps_b64 = "QAE=", .profile_level_id = "42e01f",
      .packetization_mode = "1", .warnings = {"no rtpmap"}};
  EXPECT_EQ(track_summary(track, "QAE="), expected);
}

TEST(DomainRecords, RtpRowOwnsItsTextsAndSpellsOutTheWarning) {
  std::string id = "rtp-7";
  std::string track_id = "m0-pt96";
  const media::RtpWarning gap{media::RtpWarning::Kind::SequenceGap, 10, 13, 3};
  const media::RtpPacketSummary packet{
      .id = id, .track_id = track_id, .warning = gap, .payload_size = 1400, .ssrc = 0x1234abcd,
      .rtp_timestamp = 3000, .sequence = 13, .marker = true, .channel = 2, .payload_type = 96};
  const domain::RtpPacketRecord expected{
      .seq_index = 9, .id = "rtp-7", .offset_ms = 40.0, .channel = 2, .track_id = "m0-pt96", .ssrc = 0x1234abcd,
      .payload_type = 96, .sequence = 13, .rtp_timestamp = 3000, .marker = true, .payload_size = 1400,
      .warning = gap.text()};
  const auto row = rtp_row(packet, 9, 40.0);
  id.assign("changed");
  track_id.assign("changed");
  EXPECT_EQ(row, expected);

  const media::RtpPacketSummary bare{.id = "rtp-8"};
  const auto bare_row = rtp_row(bare, 10, 41.0);
  EXPECT_EQ(bare_row.track_id, std::nullopt);
  EXPECT_EQ(bare_row.warning, std::nullopt);
}

TEST(DomainRecords, RtcpRecordKeepsEveryFieldButTheCaptureTime) {
  const media::RtcpSummary summary{
      .id = "rtcp-1", .captured_at = "2026-01-02T03:04:05.678Z", .packet_type_name = "SR",
      .warning = "short packet", .ssrc = 0x0badf00d, .length_words = 6, .channel = 1, .packet_type = 200};
  const domain::RtcpPacketRecord expected{
      .id = "rtcp-1", .offset_ms = 7.25, .channel = 1, .packet_type = 200, .packet_type_name = "SR",
      .ssrc = 0x0badf00d, .length_words = 6, .warning = "short packet"};
  EXPECT_EQ(rtcp_record(summary, 7.25), expected);
}

}  // namespace
}  // namespace korvane::backend::session_build
