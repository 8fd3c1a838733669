// Drives the RTSP core as a small client against a real camera (GStreamer's RTSP server on
// 127.0.0.1) that demands Digest authentication: OPTIONS, DESCRIBE answered 401, DESCRIBE
// again with Authorization, SETUP of every track over interleaved TCP, PLAY, RTP frames,
// TEARDOWN. The transcript it keeps must be what a user may see: no password, no
// Authorization value, no CSeq trouble.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

// Standard headers come first: Asio picks its coroutine frame allocator by what the
// standard library has declared so far, and every translation unit must agree.
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/use_awaitable.hpp>

#include "auth/challenge.hpp"
#include "auth/connection_auth.hpp"
#include "common/base64.hpp"
#include "message/header_list.hpp"
#include "message/request.hpp"
#include "message/response.hpp"
#include "message/transcript.hpp"
#include "model/sanitized_url.hpp"
#include "sdp/sdp_tracks.hpp"
#include "testing/rtsp_camera.hpp"
#include "transport/frame_reader.hpp"
#include "transport/transport_header.hpp"

namespace korvane::rtsp {
namespace {

using korvane::testing::CameraAuth;
using korvane::testing::RtspCamera;

constexpr std::string_view kUser = "korvane";
constexpr std::string_view kCanaryPassword = "Canary-5b81e7-not-for-records";
constexpr std::string_view kUserAgent = "korvane-live-test";
constexpr std::string_view kClientToServer = "client -> server";
constexpr std::string_view kServerToClient = "server -> client";
// RTP frames to collect on each track's RTP channel before TEARDOWN.
constexpr std::size_t kFramesPerTrack = 20;
// Far above what a session takes on loopback; only a hung peer gets near it.
constexpr auto kSessionTimeLimit = std::chrono::seconds(60);

struct ExpectedTrack {
  std::string id;
  std::string media;
  std::string codec;
  std::uint32_t clock_rate;
  std::uint8_t payload_type;
  std::string control;
  // The NAL unit type that sps_b64 must decode to; none for a track without parameter sets.
  std::optional<unsigned> sps_nal_type;
};

struct LiveCase {
  std::string name;
  std::string path;
  std::vector<ExpectedTrack> tracks;
};

void PrintTo(const LiveCase& live, std::ostream* out) { *out << live.path; }

unsigned h264_nal_type(std::uint8_t first) { return first & 0x1fu; }
unsigned h265_nal_type(std::uint8_t first) { return (first >> 1) & 0x3fu; }

// Everything the session saw; the test judges it once the session is over.
struct SessionLog {
  std::vector<message::RtspMessageSummary> records;
  // Method of each request and status of its answer, in order.
  std::vector<std::pair<std::string, std::uint16_t>> statuses;
  std::vector<sdp::SdpTrack> tracks;
  std::vector<transport::ChannelPair> channels;
  std::map<std::uint8_t, std::vector<std::vector<std::uint8_t>>> frames;
  // The step that went wrong; empty when every step went through.
  std::string failure;
  bool finished = false;
};

// A minimal RTSP client over one control connection, built only from the core's pieces.
class TestClient {
 public:
  TestClient(asio::ip::tcp::socket socket, model::SanitizedUrl target, SessionLog& log)
      : reader_(std::move(socket)), target_(std::move(target)), log_(log) {}

  // Sends one request and reads up to its answer; interleaved frames on the way are kept.
  asio::awaitable<Result<message::RtspResponse>> exchange(std::string method, std::string url,
                                                       message::HeaderList extra = {}) {
    const std::string cseq = std::to_string(++cseq_);
    message::HeaderList headers;
    headers.emplace_back("CSeq", cseq);
    headers.emplace_back("User-Agent", kUserAgent);
    headers.insert(headers.end(), extra.begin(), extra.end());
    if (auth_) {
      auto value = auth_->next_authorization(method, url, target_.username.value_or(""),
                                             target_.password.value_or(""));
      if (value) headers.emplace_back("Authorization", std::move(*value));
    }
    if (session_) headers.emplace_back("Session", *session_);

    auto rendered = message::render_request(method, url, headers);
    if (!rendered.ok()) co_return fail(method + " not rendered: " + rendered.error_text());
    const std::string request = std::move(*rendered);
    log_.records.push_back(message::build_exchange_record(
        "msg-" + std::to_string(log_.records.size() + 1), kClientToServer,
        std::vector<std::uint8_t>(request.begin(), request.end()), method, cseq));
    auto written = co_await transport::write_message(reader_.stream(), request);
    if (!written.ok()) co_return fail(method + " not sent: " + written.error_text());

    for (;;) {
      auto unit = co_await transport::read_frame(reader_);
      if (!unit.ok()) co_return fail(method + " answer: " + unit.error_text());
      if (!*unit) co_return fail(method + " answer: the server closed the connection");
      if (auto* frame = std::get_if<transport::InterleavedFrame>(&**unit)) {
        log_.frames[frame->channel].push_back(std::move(frame->payload));
        continue;
      }
      auto& message = std::get<transport::MessageFrame>(**unit);
      log_.records.push_back(
          message::build_exchange_record("msg-" + std::to_string(log_.records.size() + 1),
                                      kServerToClient, message.bytes, method, cseq));
      auto response = message::parse_response(message.bytes);
      if (!response.ok()) co_return fail(method + " answer: " + response.error_text());
      log_.statuses.emplace_back(method, response->status);
      co_return response;
    }
  }

  // Keeps the strongest challenge of a 401 for the requests that follow.
  bool take_challenge(const message::RtspResponse& response) {
    std::vector<std::string> values;
    for (auto value : message::header_values(response.headers, "WWW-Authenticate")) {
      values.emplace_back(value);
    }
    auto challenge = auth::select_challenge(std::move(values));
    if (!challenge) return false;
    auth_ = auth::ConnectionAuth::store(std::move(*challenge));
    return auth_.has_value();
  }

  void keep_session(const message::RtspResponse& response) {
    auto value = message::header_value(response.headers, "Session");
    if (!value) return;
    // The timeout parameter belongs to the answer, not to the identifier we send back.
    session_ = value->substr(0, value->find(';'));
  }

  // Reads interleaved frames until every channel has `count` of them.
  asio::awaitable<Result<void>> collect_frames(const std::vector<std::uint8_t>& channels,
                                               std::size_t count) {
    auto enough = [&] {
      for (auto channel : channels) {
        if (log_.frames[channel].size() < count) return false;
      }
      return true;
    };
    while (!enough()) {
      auto unit = co_await transport::read_frame(reader_);
      if (!unit.ok()) co_return fail("while playing: " + unit.error_text());
      if (!*unit) co_return fail("while playing: the server closed the connection");
      auto* frame = std::get_if<transport::InterleavedFrame>(&**unit);
      if (!frame) co_return fail("while playing: an unexpected RTSP message");
      log_.frames[frame->channel].push_back(std::move(frame->payload));
    }
    co_return Result<void>{};
  }

 private:
  transport::FrameReader reader_;
  model::SanitizedUrl target_;
  SessionLog& log_;
  unsigned cseq_ = 0;
  std::optional<auth::ConnectionAuth> auth_;
  std::optional<std::string> session_;
};

// Runs the whole session and notes in `log` where it stopped, if it did.
asio::awaitable<void> run_session(std::uint16_t port, std::string url_with_credentials,
                                  SessionLog& log) {
  auto failed = [&](std::string text) { log.failure = std::move(text); };
  const auto target = model::split_url_credentials(url_with_credentials);

  asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
  co_await socket.async_connect({asio::ip::make_address("127.0.0.1"), port}, asio::use_awaitable);
  TestClient client(std::move(socket), target, log);

  auto options = co_await client.exchange("OPTIONS", target.url);
  if (!options.ok()) co_return failed(options.error_text());

  message::HeaderList accept_sdp;
  accept_sdp.emplace_back("Accept", "application/sdp");
  auto challenge = co_await client.exchange("DESCRIBE", target.url, accept_sdp);
  if (!challenge.ok()) co_return failed(challenge.error_text());
  if (!client.take_challenge(*challenge)) co_return failed("the 401 held no usable challenge");

  auto describe = co_await client.exchange("DESCRIBE", target.url, accept_sdp);
  if (!describe.ok()) co_return failed(describe.error_text());
  const std::string body(describe->body.begin(), describe->body.end());
  auto tracks =
      sdp::parse_sdp_tracks(body, target.url, message::header_value(describe->headers, "Content-Base"),
                            message::header_value(describe->headers, "Content-Location"));
  if (!tracks.ok()) co_return failed(tracks.error_text());
  log.tracks = *tracks;

  std::vector<std::uint8_t> rtp_channels;
  for (std::size_t i = 0; i < log.tracks.size(); ++i) {
    const auto& track = log.tracks[i];
    if (!track.request_url) co_return failed(track.id + " has no SETUP target");
    const std::string interleaved = std::to_string(2 * i) + "-" + std::to_string(2 * i + 1);
    message::HeaderList transport_request;
    transport_request.emplace_back("Transport", "RTP/AVP/TCP;unicast;interleaved=" + interleaved);
    auto setup = co_await client.exchange("SETUP", *track.request_url, transport_request);
    if (!setup.ok()) co_return failed(setup.error_text());
    client.keep_session(*setup);
    auto transport = message::header_value(setup->headers, "Transport");
    auto channels = transport ? transport::parse_interleaved_channels(*transport) : std::nullopt;
    if (!channels) co_return failed(track.id + ": no interleaved channels in the answer");
    log.channels.push_back(*channels);
    rtp_channels.push_back(channels->first);
  }

  message::HeaderList from_start;
  from_start.emplace_back("Range", "npt=0.000-");
  auto play = co_await client.exchange("PLAY", target.url, from_start);
  if (!play.ok()) co_return failed(play.error_text());
  auto collected = co_await client.collect_frames(rtp_channels, kFramesPerTrack);
  if (!collected.ok()) co_return failed(collected.error_text());

  auto teardown = co_await client.exchange("TEARDOWN", target.url);
  if (!teardown.ok()) co_return failed(teardown.error_text());
  log.finished = true;
}

SessionLog drive_session(const RtspCamera& server, const std::string& path) {
  SessionLog log;
  const std::string url = "rtsp://" + std::string(kUser) + ":" + std::string(kCanaryPassword) +
                          "@127.0.0.1:" + std::to_string(server.port()) + path;
  asio::io_context io;
  asio::co_spawn(io, run_session(server.port(), url, log), [&](std::exception_ptr error) {
    if (!error) return;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      log.failure = e.what();
    }
  });
  io.run_for(kSessionTimeLimit);
  if (!log.finished && log.failure.empty()) log.failure = "the session did not finish in time";
  return log;
}

bool holds(const std::string& text, std::string_view needle) {
  return text.find(needle) != std::string::npos;
}

// Every text of a record, so a secret can be looked for in all of them at once.
std::vector<std::string> record_texts(const message::RtspMessageSummary& record) {
  std::vector<std::string> texts{record.id, record.captured_at, record.direction,
                                 record.method_or_status, record.raw_redacted};
  for (const auto& [name, value] : record.headers) {
    texts.push_back(name);
    texts.push_back(value);
  }
  texts.insert(texts.end(), record.warnings.begin(), record.warnings.end());
  for (const auto& field : {record.related_method, record.cseq, record.session, record.transport,
                            record.content_type}) {
    if (field) texts.push_back(*field);
  }
  return texts;
}

class RtspSessionLive : public ::testing::TestWithParam<LiveCase> {
 protected:
  void SetUp() override {
    if (auto missing = korvane::testing::rtsp_camera_missing()) {
      GTEST_SKIP() << *missing;
    }
  }
};

TEST_P(RtspSessionLive, DigestSessionOverInterleavedTcp) {
  const LiveCase& live = GetParam();
  const RtspCamera server({.auth = CameraAuth::digest,
                           .user = std::string(kUser),
                           .password = std::string(kCanaryPassword)});
  ASSERT_TRUE(server.ok()) << server.error();

  const SessionLog log = drive_session(server, live.path);
  ASSERT_EQ(log.failure, "");

  std::vector<std::pair<std::string, std::uint16_t>> expected_statuses{
      {"OPTIONS", 200}, {"DESCRIBE", 401}, {"DESCRIBE", 200}};
  for (std::size_t i = 0; i < live.tracks.size(); ++i) expected_statuses.emplace_back("SETUP", 200);
  expected_statuses.emplace_back("PLAY", 200);
  expected_statuses.emplace_back("TEARDOWN", 200);
  EXPECT_EQ(log.statuses, expected_statuses);

  const std::string base = "rtsp://127.0.0.1:" + std::to_string(server.port()) + live.path + "/";
  ASSERT_EQ(log.tracks.size(), live.tracks.size());
  for (std::size_t i = 0; i < live.tracks.size(); ++i) {
    const auto& track = log.tracks[i];
    const auto& expected = live.tracks[i];
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(track.id, expected.id);
    EXPECT_EQ(track.media, expected.media);
    EXPECT_EQ(track.codec, expected.codec);
    EXPECT_EQ(track.clock_rate, expected.clock_rate);
    EXPECT_EQ(track.payload_type, expected.payload_type);
    EXPECT_EQ(track.control, expected.control);
    EXPECT_EQ(track.resolved_control, base + expected.control);
    EXPECT_EQ(track.warnings, std::vector<std::string>{});
    if (expected.sps_nal_type) {
      ASSERT_TRUE(track.sps_b64 && track.pps_b64);
      const auto sps = common::decode_padded(*track.sps_b64);
      ASSERT_TRUE(sps.ok() && !sps->empty()) << *track.sps_b64;
      const unsigned nal_type =
          expected.codec == "H265" ? h265_nal_type(sps->front()) : h264_nal_type(sps->front());
      EXPECT_EQ(nal_type, *expected.sps_nal_type);
    }

    const auto channels = transport::ChannelPair{static_cast<std::uint8_t>(2 * i),
                                                 static_cast<std::uint8_t>(2 * i + 1)};
    ASSERT_LT(i, log.channels.size());
    EXPECT_EQ(log.channels[i], channels);
    const auto frames = log.frames.find(channels.first);
    ASSERT_NE(frames, log.frames.end());
    for (const auto& rtp : frames->second) {
      ASSERT_GE(rtp.size(), 12u);
      EXPECT_EQ(rtp[0] >> 6, 2) << "RTP version";
      EXPECT_EQ(rtp[1] & 0x7f, expected.payload_type);
    }
  }
  if (live.tracks.front().codec == "H264") {
    EXPECT_EQ(log.tracks.front().packetization_mode, "1");
  }

  // Two records per exchange: the request and its answer.
  ASSERT_EQ(log.records.size(), 2 * expected_statuses.size());
  std::size_t authorized_requests = 0;
  for (const auto& record : log.records) {
    SCOPED_TRACE(record.id + " " + record.method_or_status);
    EXPECT_EQ(record.warnings, std::vector<std::string>{});
    for (const auto& text : record_texts(record)) {
      EXPECT_FALSE(holds(text, kCanaryPassword)) << text;
      EXPECT_FALSE(holds(text, "Digest username")) << text;
      EXPECT_FALSE(holds(text, "response=")) << text;
    }
    if (holds(record.raw_redacted, "Authorization:")) {
      ++authorized_requests;
      EXPECT_TRUE(holds(record.raw_redacted, "\r\nAuthorization: <redacted>\r\n"));
      EXPECT_NE(std::find(record.headers.begin(), record.headers.end(),
                          std::pair<std::string, std::string>{"Authorization", "<redacted>"}),
                record.headers.end());
    }
  }
  // Every request after the 401 carries the header: DESCRIBE, the SETUPs, PLAY, TEARDOWN.
  EXPECT_EQ(authorized_requests, expected_statuses.size() - 2);
}

const ExpectedTrack kH264Video{"m0-pt96", "video", "H264", 90000, 96, "stream=0", 7};

INSTANTIATE_TEST_SUITE_P(
    GstreamerCamera, RtspSessionLive,
    ::testing::Values(
        LiveCase{"h264", "/h264", {kH264Video}},
        LiveCase{"h265", "/h265", {{"m0-pt96", "video", "H265", 90000, 96, "stream=0", 33}}},
        LiveCase{"h264_with_pcmu_audio",
                 "/av",
                 {kH264Video, {"m1-pt0", "audio", "PCMU", 8000, 0, "stream=1", std::nullopt}}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::rtsp
