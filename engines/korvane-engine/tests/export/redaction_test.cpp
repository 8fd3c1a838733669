#include "backend/export/redaction.hpp"

#include <gtest/gtest.h>

#include "domain/samples/sample_sessions.hpp"
#include "domain/session_json.hpp"
#include "hostile_session.hpp"

namespace korvane::backend::exports {
namespace {

TEST(Redaction, SessionsTheProgramMadeComeBackUnchanged) {
  for (const auto& session : {domain::samples::field_sample(), domain::samples::baseline_sample(),
                              domain::StreamSession::empty()}) {
    EXPECT_EQ(redacted_session(session), session);
  }
}

TEST(Redaction, StoredSecretsAreTakenOutAgain) {
  const auto session = redacted_session(testing::hostile_session());
  const std::string text = domain::session_to_json(session);
  EXPECT_EQ(text.find(testing::kCanaryPassword), std::string::npos) << text;
  EXPECT_EQ(text.find("YWRtaW46Q2FuYXJ5LVBhNTV3MHJk"), std::string::npos);

  const auto& live = std::get<domain::ProbeSource::LiveRtsp>(session.source.value);
  EXPECT_EQ(live.sanitized_url, "rtsp://cam.example:554/live?token=%3Credacted%3E");
  EXPECT_EQ(session.sdp_tracks.front().control, "rtsp://cam.example/track1");
  EXPECT_EQ(session.handshake.front().summary, "DESCRIBE rtsp://cam.example/live RTSP/1.0");
  EXPECT_EQ(session.handshake.front().detail, "DESCRIBE rtsp://cam.example/live RTSP/1.0");
  const auto& message = session.messages.front();
  EXPECT_EQ(message.method_or_status, "DESCRIBE rtsp://cam.example/live RTSP/1.0");
  EXPECT_EQ(message.raw_redacted,
            "DESCRIBE rtsp://cam.example/live RTSP/1.0\r\nCSeq: 2\r\nAuthorization: <redacted>\r\n"
            "Proxy-Authorization: <redacted>\r\nX-Note: <script>alert(\"x\")</script> & 'q' | pipe\r\n\r\n");
  const auto& headers = message.headers;
  EXPECT_EQ(headers[headers.size() - 2], (domain::HeaderPair{"Authorization", "<redacted>"}));
  EXPECT_EQ(headers.back(), (domain::HeaderPair{"Content-Base", "rtsp://cam.example/live/"}));
}

}  // namespace
}  // namespace korvane::backend::exports
