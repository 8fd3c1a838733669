#include "domain/session_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "domain/session_archive/session_archive.hpp"
#include "sample_session.hpp"

namespace korvane::domain {
namespace {

std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(KORVANE_TEST_DIR) + "/tests/fixtures/session/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Reads one value of T from the text and answers the reader's error text ("" on success).
template <typename T>
std::string read_error(std::string_view text, T* out = nullptr) {
  json::Reader reader(text);
  T value{};
  if (!read_value(reader, value) || !reader.expect_end()) return reader.error().message;
  if (out) *out = std::move(value);
  return "";
}

std::string written(const StreamSession& session) { return session_to_json(session); }

// Replaces the first occurrence of `from` in the sample session's JSON.
std::string sample_json_with(std::string_view from, std::string_view to) {
  std::string text = written(testing::sample_session());
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SessionJsonGolden, WritesTheFullSessionArchiveByteForByte) {
  const std::string golden = read_fixture("full_session.kvsession");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(session_archive::write_archive(testing::sample_session(), testing::fixed_clock()), golden);
}

TEST(SessionJsonGolden, ReadsBackAndWritesAgainIdentically) {
  const std::string golden = read_fixture("full_session.kvsession");
  auto session = session_archive::read_archive_text(golden, "full_session.kvsession",
                                                    [](const StreamSession& s) { return s.findings; });
  ASSERT_TRUE(session.ok()) << session.error_text();
  EXPECT_EQ(*session, testing::sample_session());
  EXPECT_EQ(session_archive::write_archive(*session, testing::fixed_clock()), golden);

  // Another clock changes only the createdAt line.
  const std::string later = session_archive::write_archive(*session, testing::fixed_clock(1714564808000));
  std::string expected = golden;
  expected.replace(expected.find("2024-05-01T12:00:07.250+00:00"), 29, "2024-05-01T12:00:08+00:00");
  EXPECT_EQ(later, expected);
}

TEST(SessionJsonLayout, WritesEmptyListsAndMapAndTheEmptySource) {
  const std::string text = written(StreamSession{});
  EXPECT_EQ(text,
            "{\n"
            "  \"session_id\": \"\",\n"
            "  \"created_at\": \"\",\n"
            "  \"duration_ms\": 0.0,\n"
            "  \"source\": {\n"
            "    \"kind\": \"empty\"\n"
            "  },\n"
            "  \"transport_used\": \"\",\n"
            "  \"auth_used\": false,\n"
            "  \"handshake\": [],\n"
            "  \"messages\": [],\n"
            "  \"sdp_tracks\": [],\n"
            "  \"rtp_packets\": [],\n"
            "  \"rtcp_packets\": [],\n"
            "  \"rtp_metrics\": [],\n"
            "  \"telemetry\": [],\n"
            "  \"access_units\": [],\n"
            "  \"video_spec\": {\n"
            "    \"codec\": \"\",\n"
            "    \"profile\": null,\n"
            "    \"level\": null,\n"
            "    \"width\": null,\n"
            "    \"height\": null,\n"
            "    \"chroma_format\": null,\n"
            "    \"bit_depth\": null,\n"
            "    \"fps_estimate\": null,\n"
            "    \"ref_frames\": null,\n"
            "    \"parameter_sets\": [],\n"
            "    \"sps_in_sdp\": false,\n"
            "    \"sps_in_band\": false,\n"
            "    \"idr_count\": 0,\n"
            "    \"gop_frames\": null,\n"
            "    \"gop_ms\": null,\n"
            "    \"time_to_first_rtp_ms\": null,\n"
            "    \"time_to_first_idr_ms\": null,\n"
            "    \"corrupted_frames\": 0,\n"
            "    \"total_frames\": 0\n"
            "  },\n"
            "  \"dual_transport\": null,\n"
            "  \"findings\": [],\n"
            "  \"metadata\": {}\n"
            "}");
}

TEST(SessionJsonLayout, NestsTheSourceAtDepthTwoInsideAnEnvelope) {
  json::PrettyWriter w;
  w.begin_object();
  w.key("session");
  write_value(w, StreamSession{});
  w.end_object();
  EXPECT_NE(w.text().find("    \"source\": {\n      \"kind\": \"empty\"\n    },\n"), std::string::npos);
}

TEST(SessionJsonLayout, KeepsAbsentOptionalKeysAsNull) {
  StreamSession session;
  session.handshake.push_back(HandshakeStep{});
  const std::string text = written(session);
  EXPECT_NE(text.find("\"status_code\": null"), std::string::npos);
  EXPECT_NE(text.find("\"rtt_ms\": null"), std::string::npos);
  EXPECT_NE(text.find("\"message_id\": null"), std::string::npos);
}

// --- reading --------------------------------------------------------------------------

TEST(SessionJsonRead, ReadsTheSampleBackWithAnEmptyAnnexB) {
  StreamSession session;
  ASSERT_EQ(read_error<StreamSession>(written(testing::sample_session()), &session), "");
  StreamSession expected = testing::sample_session();
  expected.annex_b.clear();
  EXPECT_EQ(session, expected);
}

TEST(SessionJsonRead, RecordRuleErrors) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"{}", "missing field `session_id`"},
      {"null", "invalid type: null, expected struct StreamSession"},
      {"\"x\"", "invalid type: string \"x\", expected struct StreamSession"},
      {sample_json_with("\"session_id\"", "\"Session_id\""), "missing field `session_id`"},
      {sample_json_with("\"created_at\"", "\"session_id\": \"again\",\n  \"created_at\""),
       "duplicate field `session_id`"},
      {sample_json_with("\"duration_ms\": 10000.5", "\"duration_ms\": \"5\""),
       "invalid type: string \"5\", expected f64"},
      {sample_json_with("\"lost_packets\": 4294967295", "\"lost_packets\": 4294967296"),
       "invalid value: integer `4294967296`, expected u32"},
      {sample_json_with("\"lost_packets\": 4294967295", "\"lost_packets\": -1"), "invalid value: integer `-1`, expected u32"},
      {sample_json_with("\"lost_packets\": 4294967295", "\"lost_packets\": 1.0"),
       "invalid type: floating point `1.0`, expected u32"},
      {sample_json_with("\"confidence\": 200", "\"confidence\": 256"), "invalid value: integer `256`, expected u8"},
      {sample_json_with("\"severity\": \"warning\"", "\"severity\": \"Warning\""),
       "unknown variant `Warning`, expected one of `error`, `warning`, `info`, `ok`"},
      {sample_json_with("\"metadata\": {", "\"metadata\": null, \"x\": {"), "invalid type: null, expected a map"},
      {sample_json_with("\"rtt_ms\": null", "\"rtt_ms\": null, \"rtt_ms\": 1.0"), "duplicate field `rtt_ms`"},
      {sample_json_with("\"kind\": \"live-rtsp\"", "\"kind\": \"rtsp\""),
       "unknown variant `rtsp`, expected one of `empty`, `sample`, `live-rtsp`, `packet-capture`, `session-file`"},
      {sample_json_with("\"kind\": \"live-rtsp\",", ""), "missing field `kind`"},
      {sample_json_with("\"transport\": \"tcp\"", "\"transport\": 1"),
       "invalid type: integer `1`, expected string or map"},
      {sample_json_with("\"transport\": \"tcp\"", "\"transport\": \"1\""),
       "unknown variant `1`, expected one of `auto-dual`, `tcp`, `udp`"},
      {sample_json_with("\"confidence\": 200", "\"confidence\": 200, \"evidence_refs\": null"),
       "invalid type: null, expected a sequence"},
      {sample_json_with("\"auth_used\": true", "\"auth_used\": true, \"x\": [1,]"), "trailing comma"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<StreamSession>(c.text), c.error) << c.error;
}

TEST(SessionJsonRead, ErrorsCarryLineAndColumn) {
  json::Reader dup(R"({"session_id": "a", "session_id": "a"})");
  StreamSession session;
  ASSERT_FALSE(read_value(dup, session));
  EXPECT_EQ(dup.error().describe(), "duplicate field `session_id` at line 1 column 32");

  json::Reader missing("{\n  \"x\": 1\n}");
  ASSERT_FALSE(read_value(missing, session));
  EXPECT_EQ(missing.error().describe(), "missing field `session_id` at line 3 column 1");
}

TEST(SessionJsonRead, AcceptsWhatTheRuleAllows) {
  StreamSession session;
  // Keys in reverse order read the same.
  {
    std::string text = written(testing::sample_session());
    json::Reader reader(text);
    // Rebuild the top object with its members reversed.
    std::vector<std::string> members;
    std::size_t depth = 0, start = 2;
    bool in_string = false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      const char c = text[i];
      if (in_string) {
        if (c == '\\') ++i;
        else if (c == '"') in_string = false;
        continue;
      }
      if (c == '"') in_string = true;
      else if (c == '{' || c == '[') ++depth;
      else if (c == '}' || c == ']') --depth;
      else if (c == ',' && depth == 0) {
        members.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    }
    members.push_back(text.substr(start, text.size() - 1 - start));
    std::string reversed = "{";
    for (auto it = members.rbegin(); it != members.rend(); ++it) reversed += (it == members.rbegin() ? "" : ",") + *it;
    reversed += "}";
    ASSERT_EQ(read_error<StreamSession>(reversed, &session), "");
    StreamSession expected = testing::sample_session();
    expected.annex_b.clear();
    EXPECT_EQ(session, expected);
  }
  // dual_transport absent or null gives no summary.
  EXPECT_EQ(read_error<StreamSession>(sample_json_with("\"dual_transport\": {", "\"x\": {"), &session), "");
  EXPECT_FALSE(session.dual_transport);
  // An escaped underscore still spells the key; an integer reads as a float.
  EXPECT_EQ(read_error<StreamSession>(
                sample_json_with("\"session_id\"", "\"session\\u005fid\"").replace(
                    sample_json_with("\"session_id\"", "\"session\\u005fid\"").find("10000.5"), 7, "5"),
                &session),
            "");
  EXPECT_EQ(session.duration_ms, 5.0);
  // An unknown key may hold anything, 200 levels deep; repeated metadata keys keep the last.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  EXPECT_EQ(read_error<StreamSession>(
                sample_json_with("\"metadata\": {", "\"unknown\": " + deep + ", \"metadata\": {\"udp.nat\": \"first\", "),
                &session),
            "");
  EXPECT_EQ(session.metadata.at("udp.nat"), "detected");
  // Severity in its object form.
  EXPECT_EQ(read_error<StreamSession>(
                sample_json_with("\"severity\": \"warning\"", "\"severity\": {\"warning\": null}"), &session),
            "");
  EXPECT_EQ(session.findings.at(0).severity, Severity::Warning);
  // A malformed unknown value fails.
  EXPECT_EQ(read_error<StreamSession>(sample_json_with("\"auth_used\": true", "\"auth_used\": true, \"x\": [1 2]")),
            "expected `,` or `]`");
}

TEST(SessionJsonRead, ArrayFormReadsLikeTheObject) {
  const StreamSession empty;
  const std::string as_array = R"(["id", "t", 1.5, {"kind": "empty"}, "TCP", false, [], [], [], [], [], [], [], [],
    {"codec": "", "parameter_sets": [], "sps_in_sdp": false, "sps_in_band": false, "idr_count": 0,
     "corrupted_frames": 0, "total_frames": 0}, null, [], {}])";
  StreamSession session;
  ASSERT_EQ(read_error<StreamSession>(as_array, &session), "");
  EXPECT_EQ(session.session_id, "id");
  EXPECT_EQ(session.duration_ms, 1.5);
  EXPECT_EQ(session.video_spec, VideoStreamSpec{});

  std::string short_array = as_array;
  short_array.replace(short_array.rfind(", {}]"), 5, "]");
  EXPECT_EQ(read_error<StreamSession>(short_array), "invalid length 17, expected struct StreamSession with 18 elements");
  std::string long_array = as_array;
  long_array.replace(long_array.rfind("{}]"), 3, "{}, 1]");
  EXPECT_EQ(read_error<StreamSession>(long_array), "trailing characters");
}

// A session that held NaN or an infinity must still read back: null reads as NaN in a
// required float and as absent in an optional one.
TEST(SessionJsonRead, NonFiniteFloatsRoundTrip) {
  StreamSession session = testing::sample_session();
  session.duration_ms = std::numeric_limits<double>::quiet_NaN();
  session.rtp_metrics[0].jitter_ms = std::numeric_limits<double>::infinity();
  session.handshake[0].rtt_ms = -std::numeric_limits<double>::infinity();
  StreamSession back;
  ASSERT_EQ(read_error<StreamSession>(written(session), &back), "");
  EXPECT_TRUE(std::isnan(back.duration_ms));
  EXPECT_TRUE(std::isnan(back.rtp_metrics[0].jitter_ms));
  EXPECT_FALSE(back.handshake[0].rtt_ms);
}

}  // namespace
}  // namespace korvane::domain
