#pragma once
// A session as someone else's session file could hand it to us: a password in the source
// URL, in SDP controls and in a handshake step, an unredacted Authorization line in the transcript, a secret
// header value, and text that HTML and Markdown would take for markup.
#include <string>

#include "domain/samples/sample_sessions.hpp"

namespace korvane::backend::exports::testing {

inline constexpr std::string_view kCanaryPassword = "Canary-Pa55w0rd";

inline domain::StreamSession hostile_session() {
  domain::StreamSession session = domain::samples::field_sample();
  domain::ProbeSource::LiveRtsp live;
  live.sanitized_url = "rtsp://admin:Canary-Pa55w0rd@cam.example:554/live?token=Canary-Pa55w0rd";
  session.source.value = live;
  session.sdp_tracks.front().control = "rtsp://admin:Canary-Pa55w0rd@cam.example/track1";
  session.sdp_tracks.front().resolved_control = "rtsp://admin:Canary-Pa55w0rd@cam.example/track1";
  auto& message = session.messages.front();
  message.raw_redacted =
      "DESCRIBE rtsp://admin:Canary-Pa55w0rd@cam.example/live RTSP/1.0\r\nCSeq: 2\r\n"
      "Authorization: Basic YWRtaW46Q2FuYXJ5LVBhNTV3MHJk\r\nproxy-authorization : Digest Canary-Pa55w0rd\r\n"
      "X-Note: <script>alert(\"x\")</script> & 'q' | pipe\r\n\r\n";
  message.method_or_status = "DESCRIBE rtsp://admin:Canary-Pa55w0rd@cam.example/live RTSP/1.0";
  message.headers.push_back({"Authorization", "Basic Canary-Pa55w0rd"});
  message.headers.push_back({"Content-Base", "rtsp://admin:Canary-Pa55w0rd@cam.example/live/"});
  session.handshake.front().summary = message.method_or_status;
  session.handshake.front().detail = message.method_or_status;
  return session;
}

}  // namespace korvane::backend::exports::testing
