/*
 * Checks a canned RTSP exchange and the SDP text inside it, character for character. sample_sdp
 * builds the body from two base64 parameter sets; field_sample_exchange takes the same two texts
 * and returns message records, with that body placed in the DESCRIBE reply. The body length, the
 * Content-Length header and the raw text therefore have to change together. Records are looked up
 * by position, so their order is part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domain/samples/sample_constants.hpp"
#include "domain/samples/sample_exchange.hpp"

namespace korvane::domain::samples {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The 36 characters here and the 8 of the PPS text make up the 44 that the length check in SdpBody
// subtracts.
constexpr std::string_view kSpsB64 = "Z2QAKKzZQHgCJ+XARAAAAwAEAAADAMo8YMZY";
constexpr std::string_view kPpsB64 = "aOvssiw=";

TEST(SampleExchange, SdpBody) {
  const std::string sdp = sample_sdp(kSpsB64, kPpsB64);
  // The address is part of the o= line, so an address of another length would shift the 350 below.
  // Stopping here names that cause before the size and text comparisons fail.
  ASSERT_EQ(kCameraIp.size(), 12u);
  EXPECT_EQ(sdp.size(), 350u);
  EXPECT_EQ(sdp,
            "v=0\r\n"
            "o=- 2251938844 2251938844 IN IP4 192.168.1.64\r\n"
            "s=Media Presentation\r\n"
            "t=0 0\r\n"
            "a=control:*\r\n"
            "m=video 0 RTP/AVP 96\r\n"
            "a=rtpmap:96 H264/90000\r\n"
            "a=fmtp:96 packetization-mode=1; profile-level-id=640028; "
            "sprop-parameter-sets=Z2QAKKzZQHgCJ+XARAAAAwAEAAADAMo8YMZY,aOvssiw=\r\n"
            "a=control:trackID=1\r\n"
            "m=audio 0 RTP/AVP 8\r\n"
            "a=rtpmap:8 PCMA/8000\r\n"
            "a=control:trackID=2\r\n");
  // The length follows the parameter-set texts.
  EXPECT_EQ(sample_sdp("A", "B").size(), 350u - 44u + 2u);
}

TEST(SampleExchange, Records) {
  const auto records = field_sample_exchange(kSpsB64, kPpsB64);
  // Fatal on a mismatch, because the blocks below index records 0 to 5 without a bounds check.
  ASSERT_EQ(records.size(), 6u);
  std::vector<std::string> ids;
  for (const auto& r : records) {
    ids.push_back(r.id);
    EXPECT_THAT(r.warnings, IsEmpty());
    // Comparing against the id pins both sides of each rule: the named records must have the
    // value, and the others must not. Only rtsp-1 is a request; the other five are replies.
    EXPECT_EQ(r.direction, r.id == "rtsp-1" ? "client -> server" : "server -> client");
    EXPECT_EQ(r.transport.has_value(), r.id == "rtsp-8");
    EXPECT_EQ(r.session.has_value(), r.id == "rtsp-8" || r.id == "rtsp-10");
    EXPECT_EQ(r.content_type.has_value(), r.id == "rtsp-6");
    EXPECT_EQ(r.body_length, r.id == "rtsp-6" ? 350u : 0u);
  }
  EXPECT_THAT(ids, ElementsAre("rtsp-1", "rtsp-2", "rtsp-4", "rtsp-6", "rtsp-8", "rtsp-10"));

  const auto& options = records[0];
  EXPECT_EQ(options.offset_ms, 15.0);
  EXPECT_EQ(options.method_or_status, "OPTIONS rtsp://192.168.1.64:554/Streaming/Channels/101 RTSP/1.0");
  EXPECT_EQ(options.related_method, "OPTIONS");
  EXPECT_EQ(options.cseq, "1");
  EXPECT_EQ(options.raw_redacted,
            "OPTIONS rtsp://192.168.1.64:554/Streaming/Channels/101 RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: "
            "Korvane/2.0\r\n\r\n");

  const auto& challenge = records[2];
  EXPECT_EQ(challenge.offset_ms, 34.0);
  EXPECT_EQ(challenge.method_or_status, "401 Unauthorized");
  EXPECT_EQ(challenge.related_method, "DESCRIBE");
  EXPECT_EQ(challenge.cseq, "2");
  // The nonce value is replaced in the raw text while the realm stays readable.
  EXPECT_EQ(challenge.raw_redacted,
            "RTSP/1.0 401 Unauthorized\r\nCSeq: 2\r\nWWW-Authenticate: Digest realm=\"IP Camera\", "
            "nonce=\"[REDACTED]\"\r\n\r\n");

  const auto& describe = records[3];
  EXPECT_EQ(describe.offset_ms, 52.0);
  EXPECT_EQ(describe.cseq, "3");
  EXPECT_EQ(describe.content_type, "application/sdp");
  EXPECT_THAT(describe.headers, ElementsAre(std::pair<std::string, std::string>{"CSeq", "3"},
                                            std::pair<std::string, std::string>{"Content-Type", "application/sdp"},
                                            std::pair<std::string, std::string>{"Content-Length", "350"}));
  EXPECT_EQ(describe.raw_redacted,
            "RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Type: application/sdp\r\nContent-Length: 350\r\n\r\n" +
                sample_sdp(kSpsB64, kPpsB64));

  const auto& setup = records[4];
  EXPECT_EQ(setup.offset_ms, 64.0);
  EXPECT_EQ(setup.related_method, "SETUP");
  // The field keeps the whole header value, timeout parameter included, whereas the PLAY reply
  // further down carries the bare id.
  EXPECT_EQ(setup.session, "5C0E3B6D;timeout=60");
  EXPECT_EQ(setup.transport, "RTP/AVP/TCP;unicast;interleaved=0-1;ssrc=12345678");
  EXPECT_EQ(setup.raw_redacted,
            "RTSP/1.0 200 OK\r\nCSeq: 4\r\nSession: 5C0E3B6D;timeout=60\r\nTransport: "
            "RTP/AVP/TCP;unicast;interleaved=0-1;ssrc=12345678\r\n\r\n");

  const auto& play = records[5];
  EXPECT_EQ(play.offset_ms, 79.0);
  EXPECT_EQ(play.related_method, "PLAY");
  EXPECT_EQ(play.cseq, "5");
  EXPECT_EQ(play.session, "5C0E3B6D");
  // seq and rtptime agree with the first stored RTP row of the media sample, sequence 4101 and
  // timestamp 90000.
  EXPECT_EQ(play.raw_redacted,
            "RTSP/1.0 200 OK\r\nCSeq: 5\r\nSession: 5C0E3B6D\r\nRTP-Info: url=trackID=1;seq=4101;rtptime=90000\r\n\r\n");

  const auto& public_methods = records[1];
  EXPECT_EQ(public_methods.offset_ms, 23.0);
  EXPECT_EQ(public_methods.raw_redacted,
            "RTSP/1.0 200 OK\r\nCSeq: 1\r\nPublic: OPTIONS, DESCRIBE, PLAY, PAUSE, SETUP, TEARDOWN, GET_PARAMETER\r\n\r\n");
}

}  // namespace
}  // namespace korvane::domain::samples
