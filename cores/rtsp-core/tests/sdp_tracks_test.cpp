/*
 * Checks the path from SDP text to a list of SdpTrack values, mainly through parse_sdp_tracks:
 * codec choice, parameter sets, control URLs, warnings and errors. The small helpers sdp,
 * tracks_of and only_track wrap media lines in a fixed session head and unpack the result, while
 * table-driven tests walk rows of input and expected output. Lower-level functions for base64,
 * fmtp and payload attributes get their own tests. A marker string planted in URLs shows that
 * credentials reach only the URLs meant for requests, not the stored fields or error texts. The
 * last test parses fixture files from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sdp/sdp_tracks.hpp"

namespace korvane::rtsp::sdp {
namespace {

// Stands in for a password or token inside URLs. It is distinctive, so finding it in a stored
// field or an error text means that the URL's secret part was copied there.
constexpr std::string_view kCanary = "CANARY-pw-7f3e91";
// First bytes 0x67 (SPS) and 0x68 (PPS).
constexpr std::string_view kSps = "Z0LADNoFB+wFqDAwNSgAAAMACAAAAwD0eKFV";
// Ends in '=' padding, which lets the cases below also pass the unpadded spelling "aM48gA".
constexpr std::string_view kPps = "aM48gA==";

// Puts the text straight after the session lines, so anything placed before its first m= line
// would count as session level.
std::string sdp(std::string_view media) {
  return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=cam\r\nt=0 0\r\n" + std::string(media);
}

// Returns a value, so it cannot use ASSERT, which needs a void function. A parse failure is
// recorded and an empty vector comes back; callers must check the size before they index.
std::vector<SdpTrack> tracks_of(std::string_view media,
                                std::optional<std::string_view> content_base = "rtsp://cam/live/") {
  auto tracks = parse_sdp_tracks(sdp(media), "rtsp://cam/live", content_base, std::nullopt);
  EXPECT_TRUE(tracks.ok()) << tracks.error_text();
  return tracks.ok() ? *tracks : std::vector<SdpTrack>{};
}

// A wrong count is recorded without stopping the test, so the empty case returns a default track
// instead of calling front() on an empty vector.
SdpTrack only_track(std::string_view media) {
  auto tracks = tracks_of(media);
  EXPECT_EQ(tracks.size(), 1u);
  return tracks.empty() ? SdpTrack{} : tracks.front();
}

TEST(SdpTracks, ReadsAnH264TrackCompletely) {
  const std::string fmtp = "packetization-mode=1;profile-level-id=42e01f;sprop-parameter-sets=" +
                           std::string(kSps) + "," + std::string(kPps);
  // The whole struct is compared at once, so any field left unset here, such as warnings, must
  // still have its default value in the parsed track.
  SdpTrack expected;
  // The id joins the zero-based index of the media section and the payload type: section 0 with
  // type 96 gives m0-pt96.
  expected.id = "m0-pt96";
  expected.media = "video";
  expected.codec = "H264";
  expected.video_codec = common::VideoCodec::H264;
  expected.control = "trackID=1";
  expected.resolved_control = "rtsp://cam/live/trackID=1";
  expected.request_url = "rtsp://cam/live/trackID=1";
  expected.fmtp = fmtp;
  expected.sps_b64 = kSps;
  expected.pps_b64 = kPps;
  expected.profile_level_id = "42e01f";
  expected.packetization_mode = "1";
  expected.clock_rate = 90000;
  expected.payload_type = 96;
  // The fmtp line is sent with a space before its line end, but the expected fmtp has none, so the
  // value has to be trimmed.
  EXPECT_EQ(only_track("m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 " + fmtp +
                       " \r\na=control:trackID=1\r\n"),
            expected);

  // Here the PPS is listed first. The sets must be told apart by the NAL type in the low five bits
  // of the first byte (0x67 gives 7, 0x68 gives 8), not by their position.
  const auto swapped = only_track("m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                                  "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=" +
                                  std::string(kPps) + "," + std::string(kSps) + "\r\na=control:t\r\n");
  EXPECT_EQ(swapped.sps_b64, kSps);
  EXPECT_EQ(swapped.pps_b64, kPps);
}

// One media section with the track it should give. The codec is kept as spelled in the SDP, and
// the same spelling feeds the video_codec check.
struct TrackCase {
  std::string name;
  std::string media;
  std::string id;
  std::string codec;
  std::optional<std::uint32_t> clock_rate;
  std::optional<std::uint8_t> payload_type;
  std::vector<std::string> warnings;
};

TEST(SdpTracks, TakesCodecsFromRtpmapOrStaticTypes) {
  // A payload type is read as a number, so "096" and "+96" both become 96 in the id and match
  // their rtpmap. The static table is looked up by the written token instead: "00" gives payload
  // type 0 but codec "unknown". A token that does not fit 0 to 255, such as 256, -1 or abc, still
  // yields a track whose id keeps the raw token, with a warning and no payload type. The codec
  // name and clock rate fail separately: "opus/fast" keeps the name and loses only the rate.
  const TrackCase cases[] = {
      {"pcmu", "m=audio 0 RTP/AVP 0\r\na=control:a\r\n", "m0-pt0", "PCMU", 8000, 0, {}},
      {"jpeg", "m=video 0 RTP/AVP 26\r\na=control:a\r\n", "m0-pt26", "JPEG", 90000, 26, {}},
      {"mp2t", "m=video 0 RTP/AVP 33\r\na=control:a\r\n", "m0-pt33", "MP2T", 90000, 33, {}},
      {"dynamic without rtpmap", "m=video 0 RTP/AVP 97\r\na=control:a\r\n", "m0-pt97", "unknown",
       std::nullopt, 97, {}},
      {"leading zeros", "m=video 0 RTP/AVP 096\r\na=rtpmap:96 H265/90000\r\na=control:a\r\n",
       "m0-pt96", "H265", 90000, 96, {}},
      {"plus sign", "m=video 0 RTP/AVP +96\r\na=rtpmap:+96 H265/90000\r\na=control:a\r\n",
       "m0-pt96", "H265", 90000, 96, {}},
      {"static token must match exactly", "m=audio 0 RTP/AVP 00\r\na=control:a\r\n", "m0-pt0",
       "unknown", std::nullopt, 0, {}},
      {"out of range", "m=video 0 RTP/AVP 256\r\na=rtpmap:256 H264/90000\r\na=control:a\r\n",
       "m0-pt256", "unknown", std::nullopt, std::nullopt, {"invalid payload type mapping: 256"}},
      {"letters", "m=video 0 RTP/AVP abc\r\na=control:a\r\n", "m0-ptabc", "unknown", std::nullopt,
       std::nullopt, {"invalid payload type mapping: abc"}},
      {"negative", "m=video 0 RTP/AVP -1\r\n", "m0-pt-1", "unknown", std::nullopt, std::nullopt,
       {"missing control attribute", "invalid payload type mapping: -1"}},
      {"audio channels ignored", "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 MPEG4-GENERIC/48000/2\r\na=control:a\r\n",
       "m0-pt97", "MPEG4-GENERIC", 48000, 97, {}},
      {"unreadable clock rate", "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 opus/fast\r\na=control:a\r\n",
       "m0-pt97", "opus", std::nullopt, 97, {}},
      {"no clock rate", "m=audio 0 RTP/AVP 97\r\na=rtpmap:97  L16 \r\na=control:a\r\n", "m0-pt97",
       "L16", std::nullopt, 97, {}},
      {"tab instead of space", "m=video 0 RTP/AVP 96\r\na=rtpmap:96\tH264/90000\r\na=control:a\r\n",
       "m0-pt96", "unknown", std::nullopt, 96, {}},
      {"later rtpmap wins",
       "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=rtpmap:96 JPEG/90000\r\na=control:a\r\n",
       "m0-pt96", "JPEG", 90000, 96, {}},
      {"lower-case h264 is checked",
       "m=video 0 RTP/AVP 96\r\na=rtpmap:96 h264/90000\r\na=control:a\r\n", "m0-pt96", "h264",
       90000, 96, {"H264 fmtp missing packetization-mode"}},
      {"fmtp without packetization-mode",
       "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 profile-level-id=42e01f\r\n"
       "a=control:a\r\n",
       "m0-pt96", "H264", 90000, 96, {"H264 fmtp missing packetization-mode"}},
      {"mixed-case parameter name",
       "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 Packetization-Mode=1\r\n"
       "a=control:a\r\n",
       "m0-pt96", "H264", 90000, 96, {}},
      {"h265 never needs packetization-mode",
       "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=control:a\r\n", "m0-pt96", "H265",
       90000, 96, {}},
      {"hevc names H.265", "m=video 0 RTP/AVP 96\r\na=rtpmap:96 hevc/90000\r\na=control:a\r\n", "m0-pt96",
       "hevc", 90000, 96, {}},
  };
  for (const auto& c : cases) {
    const SdpTrack track = only_track(c.media);
    EXPECT_EQ(track.id, c.id) << c.name;
    EXPECT_EQ(track.codec, c.codec) << c.name;
    // The one place the name becomes a codec: "h264" is H.264, "h265" and "hevc" H.265, in any case.
    EXPECT_EQ(track.video_codec, common::video_codec_named(c.codec)) << c.name;
    EXPECT_EQ(track.clock_rate, c.clock_rate) << c.name;
    EXPECT_EQ(track.payload_type, c.payload_type) << c.name;
    // Order counts in this comparison; the "negative" row expects the control warning before the
    // payload type warning.
    EXPECT_EQ(track.warnings, c.warnings) << c.name;
  }
}

TEST(SdpTracks, NumbersSectionsAndKeepsFormatOrder) {
  // The middle section lists no formats and so gives no track, but it still uses up index 1, which
  // is why the audio ids begin with m2. Within a section, tracks follow the order on the m= line,
  // here 8 before 0, not numeric order.
  const auto tracks = tracks_of(
      "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=control:v\r\n"
      "m=application 0 RTP/AVP\r\n"
      "m=audio 0 RTP/AVP 8 0\r\na=control:a\r\n");
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].id, "m0-pt96");
  EXPECT_EQ(tracks[1].id, "m2-pt8");
  EXPECT_EQ(tracks[1].codec, "PCMA");
  EXPECT_EQ(tracks[2].id, "m2-pt0");
  EXPECT_EQ(tracks[2].codec, "PCMU");
  EXPECT_EQ(tracks[2].media, "audio");
  // The control belongs to the section, so the track of its second format carries it too.
  EXPECT_EQ(tracks[2].resolved_control, "rtsp://cam/live/a");
}

TEST(SdpTracks, TakesFmtpOnlyForValidPayloadTypes) {
  // Attributes are matched to formats by numeric payload type. The token "abc" has none, so its
  // track exists but the fmtp line written for it is not attached.
  const auto tracks = tracks_of("m=video 0 RTP/AVP 96 abc\r\na=fmtp:96 a=1\r\na=fmtp:abc b=2\r\n"
                                "a=control:v\r\n");
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].fmtp, "a=1");
  EXPECT_EQ(tracks[1].fmtp, std::nullopt);
}

TEST(SdpTracks, ClassifiesParameterSets) {
  struct Case {
    std::string name;
    std::string fmtp;
    std::optional<std::string> sps, pps;
    std::vector<std::string> warnings;
  };
  const std::string sps(kSps), pps(kPps);
  // Items are split at commas, trimmed, and dropped when empty. With no recognisable SPS the first
  // item is taken as the SPS, so a lone PPS fills both fields and "not*base64" is kept as the SPS
  // with a warning. Stored text stays as sent: the unpadded "aM48gA" is not padded.
  const Case cases[] = {
      {"unpadded", "packetization-mode=1;sprop-parameter-sets=" + sps + ",aM48gA", sps, "aM48gA", {}},
      {"spaces and empty items", "packetization-mode=1;sprop-parameter-sets= ," + sps + " ,, " + pps,
       sps, pps, {}},
      {"one undecodable item", "packetization-mode=1;sprop-parameter-sets=not*base64", "not*base64",
       std::nullopt, {"SPS in sprop-parameter-sets is not valid base64"}},
      {"second undecodable item", "packetization-mode=1;sprop-parameter-sets=" + sps + ",%%%", sps,
       "%%%", {"PPS in sprop-parameter-sets is not valid base64"}},
      {"no sps: the first item", "packetization-mode=1;sprop-parameter-sets=" + pps, pps,
       pps, {}},
      {"no parameter sets", "packetization-mode=1", std::nullopt, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    const SdpTrack track =
        only_track("m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 " + c.fmtp +
                   "\r\na=control:v\r\n");
    EXPECT_EQ(track.sps_b64, c.sps) << c.name;
    EXPECT_EQ(track.pps_b64, c.pps) << c.name;
    EXPECT_EQ(track.warnings, c.warnings) << c.name;
  }
}

TEST(SdpTracks, TakesH265ParameterSetsUnchanged) {
  // H.265 uses its own sprop-sps and sprop-pps parameters. The H.264 style sprop-parameter-sets is
  // added as a decoy and must not replace them.
  const SdpTrack track = only_track(
      "m=video 0 RTP/AVP 98\r\na=rtpmap:98 hevc/90000\r\n"
      "a=fmtp:98 sprop-vps=QAEMAf//;sprop-sps=QgEB;sprop-pps=RAHAcDBgMSA=;"
      "sprop-parameter-sets=" + std::string(kSps) + "\r\na=control:v\r\n");
  EXPECT_EQ(track.sps_b64, "QgEB");
  EXPECT_EQ(track.pps_b64, "RAHAcDBgMSA=");
  EXPECT_TRUE(track.warnings.empty());

  // An undecodable value is kept as sent and costs only a warning; the track is still returned.
  const SdpTrack bad = only_track("m=video 0 RTP/AVP 98\r\na=rtpmap:98 H265/90000\r\n"
                                  "a=fmtp:98 sprop-sps=@@@;sprop-pps=RAHAcDBgMSA=\r\na=control:v\r\n");
  EXPECT_EQ(bad.sps_b64, "@@@");
  EXPECT_EQ(bad.warnings, std::vector<std::string>{"SPS in sprop-parameter-sets is not valid base64"});
}

TEST(SdpTracks, ReadsTheFirstControlAttributeOnly) {
  // H265 is used here because H264 without an fmtp would add a second warning about
  // packetization-mode.
  const SdpTrack missing = only_track("m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\n");
  EXPECT_EQ(missing.control, std::nullopt);
  EXPECT_EQ(missing.resolved_control, std::nullopt);
  EXPECT_EQ(missing.warnings, std::vector<std::string>{"missing control attribute"});

  // The bare a=control is the first such attribute and ends the search even though it has no
  // value, so trackID=2 is not picked up.
  const SdpTrack valueless =
      only_track("m=video 0 RTP/AVP 26\r\na=control\r\na=control:trackID=2\r\n");
  EXPECT_EQ(valueless.control, std::nullopt);
  EXPECT_EQ(valueless.warnings, std::vector<std::string>{"missing control attribute"});

  const SdpTrack first = only_track("m=video 0 RTP/AVP 26\r\na=control:one\r\na=control:two\r\n");
  EXPECT_EQ(first.resolved_control, "rtsp://cam/live/one");
}

// A relative control is appended to the whole base with one '/' between them, as FFmpeg,
// GStreamer and live555 do and as cameras expect.
TEST(SdpTracks, JoinsRelativeControlsToTheBaseUrl) {
  struct Case {
    std::string name;
    std::string request_url;
    std::optional<std::string> content_base;
    std::optional<std::string> content_location;
    std::string control;
    std::optional<std::string> resolved;
    // Starts as a copy of resolved, so a row names it only when the URL to send differs from the
    // stored one. It must stay declared after resolved, because members are initialised in
    // declaration order.
    std::optional<std::string> request_target = resolved;
  };
  // The base is the content-base if given, else the content-location, else the request URL; a
  // content-base that does not parse leads straight to the request URL. The join works on text: a
  // base ending in '/' gains no second one, so "/media/track2" gives "live//media/track2", and a
  // query stays in front of the appended control. An absolute control is normalised for resolved
  // ("/./" removed, scheme in lower case) but sent exactly as written.
  const Case cases[] = {
      {"base ending in a slash", "rtsp://req/live/", "rtsp://cam/live/", std::nullopt, "trackID=1",
       "rtsp://cam/live/trackID=1"},
      {"base without a trailing slash keeps its last segment", "rtsp://req/live/", "rtsp://cam/live", std::nullopt,
       "trackID=1", "rtsp://cam/live/trackID=1"},
      {"no content-base: the request url", "rtsp://h:1/cam1", std::nullopt, std::nullopt, "streamid=0",
       "rtsp://h:1/cam1/streamid=0"},
      {"base with a query", "rtsp://cam/cam/realmonitor?channel=1&subtype=0", std::nullopt, std::nullopt,
       "trackID=0", "rtsp://cam/cam/realmonitor?channel=1&subtype=0/trackID=0"},
      {"content-base given over the request url", "rtsp://h:1/cam1", "rtsp://h:1/cam1/", std::nullopt,
       "streamid=0", "rtsp://h:1/cam1/streamid=0"},
      {"content-base given with another path", "rtsp://h:1/cam1", "rtsp://h:1/media/x", std::nullopt, "t",
       "rtsp://h:1/media/x/t"},
      {"content-location when no content-base", "rtsp://req/live/", std::nullopt, "rtsp://loc/x", "t",
       "rtsp://loc/x/t"},
      {"bad content-base: request url, not content-location", "rtsp://req/live", "::bad", "rtsp://loc/x/", "t",
       "rtsp://req/live/t"},
      {"a path control is appended too", "rtsp://req/live/", "rtsp://cam:554/live/", std::nullopt, "/media/track2",
       "rtsp://cam:554/live//media/track2"},
      {"base fragment left out", "rtsp://req/live#f", std::nullopt, std::nullopt, "t", "rtsp://req/live/t"},
      {"star is the base", "rtsp://req/live", "rtsp://cam:554/live", std::nullopt, "*", "rtsp://cam:554/live"},
      {"star without content-base", "rtsp://h:1/cam1", std::nullopt, std::nullopt, "*", "rtsp://h:1/cam1"},
      {"absolute control as written", "rtsp://req/live/", "rtsp://cam/live/", std::nullopt,
       "rtsp://Other-Cam:8554/live/./track1", "rtsp://Other-Cam:8554/live/track1",
       "rtsp://Other-Cam:8554/live/./track1"},
      {"absolute rtsps control as written", "rtsp://h:1/cam1", std::nullopt, std::nullopt,
       "RTSPS://cam/live/track1", "rtsps://cam/live/track1", "RTSPS://cam/live/track1"},
      {"unresolvable control", "rtsp://req/live/", "rtsp://cam/live/", std::nullopt, "rtsp://[::1", std::nullopt},
  };
  for (const auto& c : cases) {
    // These views borrow from the strings in the case table, which outlives the call.
    std::optional<std::string_view> base, location;
    if (c.content_base) base = *c.content_base;
    if (c.content_location) location = *c.content_location;
    // Payload type 26 is a static type, so the section needs no rtpmap and brings no codec warning
    // into the check below.
    auto tracks = parse_sdp_tracks(sdp("m=video 0 RTP/AVP 26\r\na=control:" + c.control + "\r\n"),
                                   c.request_url, base, location);
    ASSERT_TRUE(tracks.ok()) << c.name << ": " << tracks.error_text();
    ASSERT_EQ(tracks->size(), 1u);
    EXPECT_EQ(tracks->front().resolved_control, c.resolved) << c.name;
    EXPECT_EQ(tracks->front().request_url, c.request_target) << c.name;
    // This covers the unresolvable row too: a control that is present but cannot be resolved
    // leaves both URLs empty without a warning.
    EXPECT_TRUE(tracks->front().warnings.empty()) << c.name;
  }
}

// Where PLAY and TEARDOWN go: the session-level control, resolved as FFmpeg and GStreamer
// clients do, else the base the server gave, else the request URL, each as written.
TEST(SdpTracks, FindsTheAggregateControlUrl) {
  struct Case {
    std::string name;
    std::string request_url;
    std::optional<std::string> content_base;
    std::optional<std::string> content_location;
    std::string session_lines;  // above the first media section
    std::string aggregate;
  };
  // The token must survive in the aggregate URL, because that URL is sent to the server; hiding it
  // would change the request.
  const std::string query_url = "rtsp://h:1/cam/realmonitor?channel=1&subtype=0&token=" + std::string(kCanary);
  // There is a URL in every row: a control that is absent, has no value or cannot be resolved
  // falls back to the base. This differs from a track's own control, where an unresolvable value
  // leaves nullopt. Absolute values keep their spelling, including "RTSP" in capitals and "/./".
  const Case cases[] = {
      {"no control: content-base as written", query_url, "rtsp://h:1/cam/realmonitor/", std::nullopt, "",
       "rtsp://h:1/cam/realmonitor/"},
      {"star: content-base", query_url, "rtsp://h:1/cam/realmonitor/", std::nullopt, "a=control:*\r\n",
       "rtsp://h:1/cam/realmonitor/"},
      {"no control, no content-base: content-location", "rtsp://h:1/cam", std::nullopt, "rtsp://h:1/loc/", "",
       "rtsp://h:1/loc/"},
      {"no base at all: the request url, query and secret intact", query_url, std::nullopt, std::nullopt, "",
       query_url},
      {"bad content-base: the request url", "rtsp://h:1/cam?n=42", "::bad", std::nullopt, "a=control:*\r\n",
       "rtsp://h:1/cam?n=42"},
      {"relative control joined to the base", "rtsp://h:1/cam?n=42", "rtsp://h:1/cam/", std::nullopt,
       "a=control:session\r\n", "rtsp://h:1/cam/session"},
      {"absolute control as written", "rtsp://h:1/cam", "rtsp://h:1/cam/", std::nullopt,
       "a=control:RTSP://Other:2/./agg\r\n", "RTSP://Other:2/./agg"},
      {"control without a value: the base", "rtsp://h:1/cam", "rtsp://h:1/cam/", std::nullopt,
       "a=control\r\n", "rtsp://h:1/cam/"},
      {"unresolvable absolute control: the base", "rtsp://h:1/cam", "rtsp://h:1/cam/", std::nullopt,
       "a=control:rtsp://[::1\r\n", "rtsp://h:1/cam/"},
      {"only the first session-level control counts", "rtsp://h:1/cam", "rtsp://h:1/cam/", std::nullopt,
       "a=control:*\r\na=control:other\r\n", "rtsp://h:1/cam/"},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> base, location;
    if (c.content_base) base = *c.content_base;
    if (c.content_location) location = *c.content_location;
    // The track's control points at an unrelated path, so taking it for the session's control
    // would show up as a wrong aggregate.
    const std::string body = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=cam\r\nt=0 0\r\n" + c.session_lines +
                             "m=video 0 RTP/AVP 96\r\na=control:rtsp://h:1/elsewhere/track\r\n";
    auto analysis = analyze_sdp(body, c.request_url, base, location);
    ASSERT_TRUE(analysis.ok()) << c.name << ": " << analysis.error_text();
    EXPECT_EQ(analysis->aggregate_control, c.aggregate) << c.name;
    // A track's control is never the session's; the tracks are those of parse_sdp_tracks.
    EXPECT_EQ(analysis->tracks, *parse_sdp_tracks(body, c.request_url, base, location)) << c.name;
  }
}

// How clients that resolve the control as a URL reference name the track: the capture
// replay still finds their SETUPs.
TEST(SdpTracks, ResolvesControlsAsReferencesForOlderClients) {
  struct Case {
    std::string base;
    std::optional<std::string> control;
    std::optional<std::string> resolved;
  };
  const Case cases[] = {
      {"rtsp://cam:554/live/", "trackID=1", "rtsp://cam:554/live/trackID=1"},
      {"rtsp://cam:554/live", "trackID=1", "rtsp://cam:554/trackID=1"},
      {"rtsp://h:1/cam1", "streamid=0", "rtsp://h:1/streamid=0"},
      {"rtsp://cam:554/live/", "/media/track2", "rtsp://cam:554/media/track2"},
      {"rtsp://cam:554/live/stream?a=1", "?b=2", "rtsp://cam:554/live/stream?b=2"},
      {"rtsp://cam:554/live", "*", "rtsp://cam:554/live"},
      {"rtsp://cam/live/", "rtsp://Other/./t", "rtsp://Other/./t"},
      {"rtsp://cam/live/", "http://[::1", std::nullopt},
      {"rtsp://cam/live/", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto base = url::Url::parse(c.base);
    ASSERT_TRUE(base.ok()) << c.base;
    EXPECT_EQ(resolve_control_as_reference(*base, c.control), c.resolved) << c.base << " " << c.control.value_or("-");
  }
}

TEST(SdpTracks, StoresSanitisedControlsAndKeepsTheRawUrlForTheRequestOnly) {
  const std::string canary(kCanary);
  // Puts the marker in each place a credential may appear: the user part of the base and of an
  // absolute control, a token parameter, and a Password parameter in a relative control.
  const auto tracks = tracks_of("m=video 0 RTP/AVP 26\r\na=control:rtsp://admin:" + canary +
                                "@cam/live/track1?token=" + canary + "\r\n"
                                "m=video 0 RTP/AVP 26\r\na=control:*\r\n"
                                "m=video 0 RTP/AVP 26\r\na=control:t2?Password=" + canary + "\r\n",
                                "rtsp://admin:" + canary + "@cam/live/");
  ASSERT_EQ(tracks.size(), 3u);
  // The stored control loses its user part, and the token's value becomes a placeholder whose
  // angle brackets are percent-encoded as part of a URL.
  EXPECT_EQ(tracks[0].control, "rtsp://cam/live/track1?token=%3Credacted%3E");
  EXPECT_EQ(tracks[0].resolved_control, "rtsp://cam/live/track1?token=%3Credacted%3E");
  // Only request_url keeps the credentials, since the server needs them in the request. It should
  // not be copied into logs or stored output.
  EXPECT_EQ(tracks[0].request_url,
            "rtsp://admin:" + canary + "@cam/live/track1?token=" + canary);
  EXPECT_EQ(tracks[1].control, "*");
  EXPECT_EQ(tracks[1].resolved_control, "rtsp://cam/live/");
  EXPECT_EQ(tracks[1].request_url, "rtsp://admin:" + canary + "@cam/live/");
  // A relative control is not a full URL, so its placeholder keeps plain angle brackets; once
  // resolved against the base they appear as %3C and %3E.
  EXPECT_EQ(tracks[2].control, "t2?Password=<redacted>");
  EXPECT_EQ(tracks[2].resolved_control, "rtsp://cam/live/t2?Password=%3Credacted%3E");
  for (const SdpTrack& track : tracks) {
    for (const auto& stored : {track.control, track.resolved_control, track.fmtp}) {
      // The dereference in the message runs only when the check fails, which means the marker was
      // found and the optional holds a value.
      EXPECT_EQ(stored.value_or("").find(canary), std::string::npos) << *stored;
    }
  }
}

TEST(SdpTracks, FailsAsAWholeOnUnreadableInput) {
  const std::string canary(kCanary);
  struct Case {
    std::string body;
    std::string request_url;
    std::optional<std::string> content_base;
    std::string error;
  };
  // An empty error marks a body that must parse: port 99999 is above 65535, but the request URL
  // does not matter while the content-base is valid. In the last row the content-base is bad as
  // well, so the request URL is tried and its port error is the one reported.
  const Case cases[] = {
      {"<html>401</html>", "rtsp://admin:" + canary + "@cam/", std::nullopt,
       "SDP parse failed: Invalid formatted line 1: \"Line not in <type>=<value> format\""},
      {"", "rtsp://cam/", std::nullopt, "SDP parse failed: No version line"},
      {sdp("m=video 0 RTP/AVP 96\r\n"), "live/" + canary, std::nullopt,
       "invalid SDP base URL: relative URL without a base"},
      {sdp("m=video 0 RTP/AVP 96\r\n"), "rtsp://cam:99999/" + canary, "rtsp://ok/",
       ""},
      {sdp("m=video 0 RTP/AVP 96\r\n"), "rtsp://cam:99999/" + canary, "::" + canary,
       "invalid SDP base URL: invalid port number"},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> base;
    if (c.content_base) base = *c.content_base;
    auto tracks = parse_sdp_tracks(c.body, c.request_url, base, std::nullopt);
    if (c.error.empty()) {
      EXPECT_TRUE(tracks.ok()) << tracks.error_text();
      continue;
    }
    ASSERT_FALSE(tracks.ok()) << c.body;
    EXPECT_EQ(tracks.error_text(), c.error);
    // Error texts may describe the problem but must not quote the URL that caused it.
    EXPECT_EQ(tracks.error_text().find(canary), std::string::npos);
  }
}

TEST(Base64Lenient, AcceptsPaddedAndUnpaddedForms) {
  struct Case {
    std::string text;
    std::optional<std::string> decoded;
  };
  // Surrounding blanks are trimmed and the number of trailing '=' signs is not checked, but blanks
  // or '=' inside the data are refused, as is the URL-safe alphabet. Three characters hold 18
  // bits, of which 16 make two bytes, and the two spare bits must be zero: 'k' is 36 (100100) and
  // passes, 'l' is 37 (100101) and fails. A single character holds only 6 bits, less than a byte.
  // Empty text decodes to zero bytes, not to a failure.
  const Case cases[] = {
      {"aGk=", "hi"},     {"aGk", "hi"},       {"aGVsbG8h", "hello!"}, {"aGVsbG8h==", "hello!"},
      {" aGk= \t", "hi"}, {"aGk==", "hi"},     {"", ""},               {"a", std::nullopt},
      {"aGl=", std::nullopt}, {"a-_b", std::nullopt}, {"aG k=", std::nullopt},
      {"aGk=aGk=", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto bytes = decode_base64_lenient(c.text);
    if (!c.decoded) {
      EXPECT_EQ(bytes, std::nullopt) << c.text;
      continue;
    }
    ASSERT_TRUE(bytes) << c.text;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.decoded) << c.text;
  }
}

TEST(FmtpParameters, FoldsNamesAndKeepsLaterEqualsSigns) {
  // Each item is split at its first '=' only, so base64 padding stays in the value. "flag" has no
  // '=' and is dropped, and because names are folded to lower case, A=2 overwrites a=1.
  EXPECT_EQ(fmtp_parameters(" Packetization-Mode = 1 ; sprop-parameter-sets=Z0I=,aM4=;flag;"
                            "a=1;A=2"),
            (std::map<std::string, std::string>{{"packetization-mode", "1"},
                                                {"sprop-parameter-sets", "Z0I=,aM4="},
                                                {"a", "2"}}));
  EXPECT_TRUE(fmtp_parameters("").empty());
}

TEST(PayloadAttributeMap, SkipsUnusableAttributes) {
  SdpMediaSection section{"video", "96 97", {}};
  // Only the two entries for 96 are usable, and the later one wins after trimming. The others fall
  // out for having no text after the number, a number above 255, a non-numeric type, no value, or
  // a name in the wrong case, since attribute names are compared exactly.
  section.attributes = {{"rtpmap", "96 H264/90000"}, {"rtpmap", "97"},  {"rtpmap", "300 X/1"},
                        {"rtpmap", "x Y/1"},         {"rtpmap", std::nullopt},
                        {"RTPMAP", "98 Z/1"},        {"rtpmap", "096  H265/90000 "}};
  EXPECT_EQ(payload_attribute_map(section, "rtpmap"),
            (std::map<std::uint8_t, std::string>{{96, "H265/90000"}}));
}

// Binary mode keeps the line endings as recorded. A file that cannot be opened is reported here
// and gives empty text, so the parse that follows fails as well.
std::string read_fixture(const char* name) {
  std::ifstream in(std::string(KORVANE_TEST_DIR) + "/tests/fixtures/sdp/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

TEST(SdpTracks, ReadsRecordedCameraAnswers) {
  auto av = parse_sdp_tracks(read_fixture("h264.sdp"), "rtsp://127.0.0.1:8554/av",
                             "rtsp://127.0.0.1:8554/av/", std::nullopt);
  ASSERT_TRUE(av.ok()) << av.error_text();
  ASSERT_EQ(av->size(), 2u);
  EXPECT_EQ((*av)[0].id, "m0-pt96");
  EXPECT_EQ((*av)[0].codec, "H264");
  EXPECT_EQ((*av)[0].resolved_control, "rtsp://127.0.0.1:8554/av/stream=0");
  EXPECT_EQ((*av)[0].sps_b64, "Z0LADNoFB+wFqDAwNSgAAAMACAAAAwD0eKFV");
  EXPECT_EQ((*av)[0].pps_b64, "aM48gA==");
  EXPECT_EQ((*av)[0].profile_level_id, "42c00c");
  EXPECT_EQ((*av)[0].packetization_mode, "1");
  EXPECT_TRUE((*av)[0].warnings.empty());
  EXPECT_EQ((*av)[1].id, "m1-pt0");
  EXPECT_EQ((*av)[1].codec, "PCMU");
  EXPECT_EQ((*av)[1].clock_rate, 8000u);
  EXPECT_EQ((*av)[1].resolved_control, "rtsp://127.0.0.1:8554/av/stream=1");

  // The base is passed as the content-location this time, with no content-base, so this call
  // covers the second choice of base on a full recording.
  auto hevc = parse_sdp_tracks(read_fixture("h265.sdp"), "rtsp://127.0.0.1:8554/h265",
                               std::nullopt, "rtsp://127.0.0.1:8554/h265/");
  ASSERT_TRUE(hevc.ok()) << hevc.error_text();
  ASSERT_EQ(hevc->size(), 1u);
  EXPECT_EQ((*hevc)[0].codec, "H265");
  EXPECT_TRUE((*hevc)[0].sps_b64 && (*hevc)[0].sps_b64->starts_with("QgEB"));
  EXPECT_EQ((*hevc)[0].pps_b64, "RAHAcDBgMSA=");
  EXPECT_NE((*hevc)[0].fmtp->find("sprop-vps="), std::string::npos);
  EXPECT_EQ((*hevc)[0].resolved_control, "rtsp://127.0.0.1:8554/h265/stream=0");
  EXPECT_TRUE((*hevc)[0].warnings.empty());
}

}  // namespace
}  // namespace korvane::rtsp::sdp
