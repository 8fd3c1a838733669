// The readers of the media, transcript, track and packet records, and of the source.
#include <gtest/gtest.h>

#include <cmath>

#include "domain/session_json.hpp"

namespace korvane::domain {
namespace {

// Reads one value of type T and returns the reader's message, or "" on success. The end of the
// text is checked only after the value has been read, so "trailing characters" means that the
// value itself was accepted. `out` is written only on success and keeps its old content otherwise.
template <typename T>
std::string read_error(std::string_view text, T* out = nullptr) {
  json::Reader reader(text);
  T value{};
  if (!read_value(reader, value) || !reader.expect_end()) return reader.error().message;
  if (out) *out = std::move(value);
  return "";
}

// A text that does not read is a non-fatal failure here: the test goes on with whatever the reader
// had filled in, so expectations after it may fail as a consequence of the first one.
template <typename T>
T read_ok(std::string_view text) {
  T value{};
  const std::string error = read_error(text, &value);
  EXPECT_EQ(error, "") << text;
  return value;
}

struct Case {
  std::string text;
  std::string error;  // "" when the text reads
};

// T cannot be deduced from the cases, so each call names the record type. EXPECT_EQ lets the
// remaining cases run after a mismatch and prints the text that caused it.
template <typename T>
void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(read_error<T>(c.text), c.error) << c.text;
}

// Holds the members without the surrounding braces, so that a case can append one more field
// before closing the object. The optional fields are left out, which makes this the smallest
// object that reads.
const std::string kSpecRequired =
    R"("codec": "h264", "parameter_sets": [], "sps_in_sdp": false, "sps_in_band": true, "idr_count": 1, "corrupted_frames": 0, "total_frames": 2)";

// Missing fields are reported one at a time in record order: with `codec` given, the next
// complaint is `parameter_sets`, although later fields are absent too. Names are case-sensitive,
// unknown fields are skipped however deeply they nest, and a null still counts as an occurrence,
// so a second `profile` is a duplicate. In the array form all 19 positions must be present, even
// the optional ones: 18 values give a length error, while a 20th is reported as trailing
// characters.
TEST(VideoStreamSpecReader, FollowsTheRecordRule) {
  check_cases<VideoStreamSpec>({
      {"{}", "missing field `codec`"},
      {R"({"codec": "h264"})", "missing field `parameter_sets`"},
      {R"({"Codec": "h264", "parameter_sets": []})", "missing field `codec`"},
      {"{" + kSpecRequired + "}", ""},
      {"{" + kSpecRequired + R"(, "x": {"deep": [[{}]]}})", ""},
      {"{" + kSpecRequired + R"(, "profile": null, "profile": "High"})", "duplicate field `profile`"},
      {"{" + kSpecRequired + R"(, "bit_depth": 256})", "invalid value: integer `256`, expected u8"},
      {"{" + kSpecRequired + R"(, "bit_depth": 8.0})", "invalid type: floating point `8.0`, expected u8"},
      {"{" + kSpecRequired + R"(, "width": -1})", "invalid value: integer `-1`, expected u32"},
      {R"("h264")", "invalid type: string \"h264\", expected struct VideoStreamSpec"},
      {R"(["h264", null, null, null, null, null, null, null, null, [], false, false, 0, null, null, null, null, 0, 0])",
       ""},
      {R"(["h264", null, null, null, null, null, null, null, null, [], false, false, 0, null, null, null, null, 0])",
       "invalid length 18, expected struct VideoStreamSpec with 19 elements"},
      {R"(["h264", null, null, null, null, null, null, null, null, [], false, false, 0, null, null, null, null, 0, 0, 0])",
       "trailing characters"},
  });
  // The integer 25 is accepted for a floating-point field, whereas 8.0 is refused for an integer
  // one in the cases above. Optional fields that are absent end up empty.
  const auto spec = read_ok<VideoStreamSpec>("{" + kSpecRequired + R"(, "fps_estimate": 25})");
  EXPECT_EQ(spec.fps_estimate, 25.0);
  EXPECT_FALSE(spec.profile);
  EXPECT_FALSE(spec.width);
  EXPECT_TRUE(spec.sps_in_band);
}

// A float field must be present even though it may be null: leaving out `jitter_ms` is an error,
// but null gives NaN. For the optional `ssrc` null means no value instead. 4294967296 is 2^32, one
// more than a u32 can hold.
TEST(RtpStreamMetricsReader, RequiresItsFloats) {
  const std::string base =
      R"("stream_id": "s", "packet_count": 1, "lost_packets": 0, "duplicated_packets": 0, "reordered_packets": 0, "loss_ratio_pct": 0, "bitrate_kbps": 1.5, "peak_bitrate_kbps": 2)";
  check_cases<RtpStreamMetrics>({
      {"{" + base + "}", "missing field `jitter_ms`"},
      {"{" + base + R"(, "jitter_ms": "1"})", "invalid type: string \"1\", expected f64"},
      {"{" + base + R"(, "jitter_ms": 1, "ssrc": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
  });
  // null is the writer's form of a non-finite float, so it reads back (as NaN).
  const auto metrics = read_ok<RtpStreamMetrics>("{" + base + R"(, "jitter_ms": null, "ssrc": null})");
  EXPECT_TRUE(std::isnan(metrics.jitter_ms));
  EXPECT_FALSE(metrics.ssrc);
}

// In the array form the position decides the field: the sixth value is `ssrc` and the seventh is
// the u16. In the failing row the null at the sixth place is accepted as an absent `ssrc`, so the
// error comes from 65536, one past the u16 maximum.
TEST(RtcpPacketRecordReader, ReadsObjectAndArrayForms) {
  const auto row = read_ok<RtcpPacketRecord>(R"(["rtcp-1", 12, 1, 200, "SR", 4294967295, 6, null])");
  EXPECT_EQ(row.offset_ms, 12.0);
  EXPECT_EQ(row.ssrc, 4294967295u);
  check_cases<RtcpPacketRecord>({
      {R"({"id": "r"})", "missing field `offset_ms`"},
      {R"(["rtcp-1", 12, 1, 200, "SR", null, 65536, null])", "invalid value: integer `65536`, expected u16"},
  });
}

// A frame kind may be written as a plain string or as a map whose single key is the kind and whose
// value is null. So {"predicted-p": null} reads like "predicted-p", while a value of 1, a second
// key or a bare number each give an error of their own. An empty `warnings` list has to be written
// out, because leaving it out counts as a missing field.
TEST(AccessUnitFrameReader, HasNoOptionalFieldsAndReadsFrameKinds) {
  const std::string base =
      R"("index": 0, "rtp_timestamp": 1, "offset_ms": 2.5, "total_bytes": 3, "packet_count": 1, "nal_summary": "IDR", "has_parameter_set": false, "local_loss": false, "gop_corrupted": false, "fragment_incomplete": false, "packet_ids": ["rtp-1"])";
  check_cases<AccessUnitFrame>({
      {"{" + base + R"(, "kind": "keyframe-idr"})", "missing field `warnings`"},
      {"{" + base + R"(, "warnings": [], "kind": "P"})",
       "unknown variant `P`, expected one of `keyframe-idr`, `parameter-set`, `predicted-p`, `bidirectional-b`, "
       "`audio-or-other`"},
      {"{" + base + R"(, "warnings": [], "kind": {"predicted-p": 1}})",
       "invalid type: integer `1`, expected unit variant"},
      {"{" + base + R"(, "warnings": [], "kind": {"predicted-p": null, "keyframe-idr": null}})",
       "invalid value: map, expected map with a single key"},
      {"{" + base + R"(, "warnings": [], "kind": 2})", "invalid type: integer `2`, expected string or map"},
  });
  const auto unit = read_ok<AccessUnitFrame>("{" + base + R"(, "warnings": [], "kind": {"predicted-p": null}})");
  EXPECT_EQ(unit.kind, FrameKind::PredictedP);
}

// Null is accepted only where the field is optional: `tcp_handshake_ms` becomes empty, but the
// plain counter `tcp_rtp_packets` refuses it.
TEST(DualTransportSummaryReader, FollowsTheRecordRule) {
  const std::string base =
      R"("tcp_probed": true, "tcp_ok": true, "tcp_status": "ok", "udp_probed": false, "udp_ok": false, "udp_rtp_packets": 0, "udp_status": "", "stun_nat_detected": false, "winner": "TCP", "recommendation": "r")";
  check_cases<DualTransportSummary>({
      {"{}", "missing field `tcp_probed`"},
      {"{" + base + R"(, "tcp_rtp_packets": null})", "invalid type: null, expected u64"},
  });
  const auto summary = read_ok<DualTransportSummary>("{" + base + R"(, "tcp_rtp_packets": 5, "tcp_handshake_ms": null})");
  EXPECT_FALSE(summary.tcp_handshake_ms);
  EXPECT_EQ(summary.tcp_rtp_packets, 5u);
}

// Headers are a list of two-element arrays, not an object, which lets a name occur twice and keeps
// the order. A pair with one element fails on its length, and one with three fails on the text
// left after the second.
TEST(RtspExchangeRecordReader, ReadsHeaderPairsAndTextFields) {
  const std::string base =
      R"("id": "rtsp-1", "offset_ms": 1, "direction": "sideways", "method_or_status": "OPTIONS", "body_length": 0, "raw_redacted": "")";
  check_cases<RtspExchangeRecord>({
      {"{}", "missing field `id`"},
      {"{" + base + R"(, "headers": []})", "missing field `warnings`"},
      {"{" + base + R"(, "headers": [], "warnings": null})", "invalid type: null, expected a sequence"},
      {"{" + base + R"(, "headers": [["CSeq"]], "warnings": []})", "invalid length 1, expected a tuple of size 2"},
      {"{" + base + R"(, "headers": [["a", "b", "c"]], "warnings": []})", "trailing characters"},
      {"{" + base + R"(, "headers": [{"a": "b"}], "warnings": []})", "invalid type: map, expected a sequence"},
      {"{" + base + R"(, "headers": {}, "warnings": []})", "invalid type: map, expected a sequence"},
      {"{" + base + R"(, "headers": [], "warnings": [], "cseq": 2})", "invalid type: integer `2`, expected a string"},
      {"{" + base + R"(, "headers": [], "warnings": [], "\u0069d": "again"})", "duplicate field `id`"},
  });
  // Both CSeq headers survive in the order written. The direction is kept as free text, so even
  // "sideways" reads.
  const auto record = read_ok<RtspExchangeRecord>(
      "{" + base + R"(, "headers": [["CSeq", "2"], ["CSeq", "3"]], "warnings": [], "cseq": "2"})");
  ASSERT_EQ(record.headers.size(), 2u);
  EXPECT_EQ(record.headers[1], (HeaderPair{"CSeq", "3"}));
  EXPECT_EQ(record.cseq, "2");
  EXPECT_EQ(record.direction, "sideways");
}

// The packetization mode is text in this record, so the number 1 is refused. The parameter set is
// stored as written: "!!" is not valid base64, yet it reads, which means that decoding errors are
// not found at this stage.
TEST(SdpTrackSummaryReader, FollowsTheRecordRule) {
  check_cases<SdpTrackSummary>({
      {"{}", "missing field `id`"},
      {R"({"id": "t", "media": "video", "codec": "H264", "warnings": [], "packetization_mode": 1})",
       "invalid type: integer `1`, expected a string"},
  });
  const auto track =
      read_ok<SdpTrackSummary>(R"({"id": "t", "media": "video", "codec": "H264", "warnings": [], "sps_b64": "!!"})");
  EXPECT_EQ(track.sps_b64, "!!");
  EXPECT_FALSE(track.payload_type);
}

// The row builder takes the numbers as raw text, so that a case can hold forms such as 1.0 or 1e3
// that a C++ integer would not preserve. The accepted row uses the largest values, 255, 4294967295
// and 65535; the next cases go one past the u8 and u16 limits. A number written with a fraction or
// an exponent is refused for an integer even if its value is whole.
TEST(RtpPacketRecordReader, ChecksEveryWidth) {
  const auto row = [](std::string_view channel, std::string_view ssrc, std::string_view sequence,
                      std::string_view seq_index, std::string_view payload_size) {
    return "{\"seq_index\": " + std::string(seq_index) + ", \"id\": \"rtp-1\", \"offset_ms\": 12, \"channel\": " +
           std::string(channel) + ", \"ssrc\": " + std::string(ssrc) + ", \"payload_type\": 255, \"sequence\": " +
           std::string(sequence) + ", \"rtp_timestamp\": 0, \"marker\": true, \"payload_size\": " +
           std::string(payload_size) + "}";
  };
  check_cases<RtpPacketRecord>({
      {"{}", "missing field `seq_index`"},
      {row("255", "4294967295", "65535", "0", "1"), ""},
      {row("256", "0", "0", "0", "1"), "invalid value: integer `256`, expected u8"},
      {row("0", "0", "65536", "0", "1"), "invalid value: integer `65536`, expected u16"},
      {row("0", "0", "0", "-1", "1"), "invalid value: integer `-1`, expected u64"},
      {row("0", "0", "0", "0", "1.0"), "invalid type: floating point `1.0`, expected u64"},
      {row("0", "0", "0", "0", "1e3"), "invalid type: floating point `1e3`, expected u64"},
  });
  const auto packet = read_ok<RtpPacketRecord>(row("1", "2", "3", "4", "5"));
  EXPECT_EQ(packet.offset_ms, 12.0);
  EXPECT_FALSE(packet.track_id);
  // The record also lacks `seq_index`, but the duplicate is reported, since it is found while the
  // members are being read and missing fields only show at the end.
  EXPECT_EQ(read_error<RtpPacketRecord>(R"({"track_id": null, "track_id": "t"})"), "duplicate field `track_id`");
}

// The kind decides which other fields are required, and here it comes after `sanitized_url`, so
// fields that precede it must not be lost. The empty map in {"udp": {}} is accepted as the content
// of a transport without data, just as null is.
TEST(ProbeSourceReader, ReadsTheKindFromAnyPosition) {
  const auto live = read_ok<ProbeSource>(
      R"({"sanitized_url": "rtsp://h/", "kind": "live-rtsp", "user_agent": "ua", "transport": {"udp": {}}, "remote_addr": null})");
  EXPECT_EQ(live.value, (decltype(live.value){ProbeSource::LiveRtsp{"rtsp://h/", TransportPreference::Udp, "ua", {}}}));
  EXPECT_EQ(read_ok<ProbeSource>(R"({"kind": "empty", "anything": [1, {"x": 2}]})").value.index(), 0u);
  // In the array form the kind is the first element and the fields of that kind follow by
  // position.
  EXPECT_EQ(read_ok<ProbeSource>(R"(["sample", "night"])").value,
            (decltype(live.value){ProbeSource::Sample{"night"}}));
  EXPECT_EQ(read_ok<ProbeSource>(R"(["empty"])").value.index(), 0u);
  const auto capture =
      read_ok<ProbeSource>(R"({"kind": "packet-capture", "file_name": "a.pcap", "format": "pcap", "capture_packets": 7})");
  EXPECT_EQ(std::get<ProbeSource::PacketCapture>(capture.value).capture_packets, 7u);
  // Everything but the transport is valid in this text, so an error can only come from the value
  // put in.
  const auto transport = [](std::string_view value) {
    return R"({"kind": "live-rtsp", "sanitized_url": "u", "user_agent": "a", "transport": )" + std::string(value) + "}";
  };
  EXPECT_EQ(read_error<ProbeSource>(transport("\"tcp\"")), "");
  EXPECT_EQ(read_error<ProbeSource>(transport(R"({"udp": null})")), "");

  // Lengths in these messages count the elements after the kind: ["empty", null] has length 1
  // where 0 are expected, and ["session-file", "a", "b"] has length 2 where 1 is expected. An
  // array with no elements at all has no kind, so it gives the same error as an empty object.
  check_cases<ProbeSource>({
      {"{}", "missing field `kind`"},
      {"[]", "missing field `kind`"},
      {R"({"kind": "empty", "kind": "empty"})", "duplicate field `kind`"},
      {R"({"kind": "LIVE-RTSP"})",
       "unknown variant `LIVE-RTSP`, expected one of `empty`, `sample`, `live-rtsp`, `packet-capture`, `session-file`"},
      {R"({"kind": 2})", "invalid type: integer `2`, expected variant identifier"},
      {R"("live-rtsp")", "invalid type: string \"live-rtsp\", expected internally tagged enum ProbeSource"},
      {R"({"kind": "sample"})", "missing field `scenario_name`"},
      {R"({"kind": "sample", "scenario_name": "a", "scenario_name": "b"})", "duplicate field `scenario_name`"},
      {R"({"kind": "live-rtsp", "sanitized_url": "u", "user_agent": "a"})", "missing field `transport`"},
      {R"(["empty", null])", "invalid length 1, expected struct variant ProbeSource::Empty with 0 elements"},
      {R"(["session-file", "a", "b"])",
       "invalid length 2, expected struct variant ProbeSource::SessionFile with 1 element"},
      {R"({"kind": "packet-capture", "file_name": "a", "format": "pcap", "capture_packets": -1})",
       "invalid value: integer `-1`, expected u64"},
      {R"({"kind": "packet-capture", "file_name": "a", "format": "pcap", "capture_packets": 1.5})",
       "invalid type: floating point `1.5`, expected u64"},
      {transport("\"TCP\""), "unknown variant `TCP`, expected one of `auto-dual`, `tcp`, `udp`"},
      {transport("1"), "invalid type: integer `1`, expected string or map"},
      {transport("{}"), "invalid value: map, expected map with a single key"},
      {transport(R"({"tcp": 1})"), "invalid type: integer `1`, expected unit variant"},
  });
}

// Here the key is left out altogether, while the test above gives it as null; both have to leave
// the optional empty.
TEST(ProbeSourceReader, LiveSourceWithoutRemoteAddressReadsAsNone) {
  const auto source =
      read_ok<ProbeSource>(R"({"kind": "live-rtsp", "sanitized_url": "u", "user_agent": "a", "transport": "auto-dual"})");
  const auto& live = std::get<ProbeSource::LiveRtsp>(source.value);
  EXPECT_FALSE(live.remote_addr);
  EXPECT_EQ(live.transport, TransportPreference::AutoDual);
}

// The kind is not a member of the capture struct but follows from the alternative held. The exact
// text also fixes the two-space indent and the absence of a final newline.
TEST(ProbeSourceWriter, PutsTheKindFirst) {
  json::PrettyWriter w;
  write_value(w, ProbeSource{ProbeSource::PacketCapture{"a.pcapng", "pcapng", 3}});
  EXPECT_EQ(w.text(),
            "{\n  \"kind\": \"packet-capture\",\n  \"file_name\": \"a.pcapng\",\n  \"format\": \"pcapng\",\n"
            "  \"capture_packets\": 3\n}");
}

}  // namespace
}  // namespace korvane::domain
