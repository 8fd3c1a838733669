#pragma once
// Runs probe legs and jobs on a runtime of the test's own and gathers what they report.
#include <openssl/evp.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/probe/probe_job.hpp"
#include "backend/probe/probe_leg.hpp"
#include "backend/worker/progress_route.hpp"
#include "domain/session_archive.hpp"
#include "scripted_server.hpp"

namespace korvane::testing {

using backend::probe::LegResult;
using backend::probe::ProbeOutcome;
using backend::shell::ProbeProgress;
using backend::shell::ProbeRequest;

struct ProgressLog {
  std::pair<backend::worker::Sender<backend::worker::WorkerEvent>, backend::worker::Receiver<backend::worker::WorkerEvent>>
      channel = backend::worker::make_channel<backend::worker::WorkerEvent>(100000);
  backend::worker::ProgressRoute route{channel.first, nullptr, backend::worker::JobTicket{1, 1}};

  std::vector<ProbeProgress> lines() {
    std::vector<ProbeProgress> out;
    while (auto event = channel.second.try_recv()) {
      out.push_back(std::get<backend::worker::ProgressEvent>(*event).progress);
    }
    return out;
  }
};

inline ProbeRequest request_for(std::string url, backend::shell::TransportPreference transport =
                                                     backend::shell::TransportPreference::Tcp) {
  ProbeRequest request;
  request.url = std::move(url);
  request.connect_timeout_ms = 1000;
  request.probe_duration_secs = 1;
  request.transport = transport;
  return request;
}

inline LegResult run_leg(const ProbeRequest& request, bool udp, ProgressLog& progress,
                         const std::atomic<bool>& cancel) {
  asio::io_context runtime(1);
  std::optional<LegResult> result;
  asio::co_spawn(runtime, [&]() -> asio::awaitable<void> {
    result.emplace(co_await backend::probe::probe_session(request, cancel, progress.route, udp));
  }, asio::detached);
  runtime.run();
  return std::move(*result);
}

inline LegResult run_leg(const ProbeRequest& request, bool udp = false) {
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  return run_leg(request, udp, progress, cancel);
}

// Everything a session would show or store, as one text.
inline std::string stored_text(const domain::StreamSession& session) {
  return domain::session_archive::write_archive(session);
}

inline std::string hex_digest(const char* algorithm, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_get_digestbyname(algorithm), nullptr);
  std::string out;
  char hex[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    out += hex;
  }
  return out;
}

// key=value and key="value" parameters of an Authorization value after its scheme.
inline std::map<std::string, std::string> auth_params(const std::string& value) {
  std::map<std::string, std::string> params;
  std::size_t at = value.find(' ');
  while (at != std::string::npos && at < value.size()) {
    while (at < value.size() && (value[at] == ' ' || value[at] == ',')) ++at;
    const auto equals = value.find('=', at);
    if (equals == std::string::npos) break;
    const std::string key = value.substr(at, equals - at);
    std::string item;
    std::size_t next = equals + 1;
    if (next < value.size() && value[next] == '"') {
      const auto close = value.find('"', next + 1);
      item = value.substr(next + 1, close - next - 1);
      next = close + 1;
    } else {
      const auto comma = value.find(',', next);
      item = value.substr(next, comma == std::string::npos ? std::string::npos : comma - next);
      next = comma;
    }
    params[key] = item;
    at = next;
  }
  return params;
}

// Checks a Digest Authorization value as a server would (RFC 7616, qop=auth).
inline bool digest_valid(const std::string& authorization, const std::string& method, const std::string& user,
                         const std::string& password, const std::string& realm, const std::string& nonce,
                         const std::string& algorithm) {
  if (authorization.rfind("Digest ", 0) != 0) return false;
  auto p = auth_params(authorization);
  const bool sha = algorithm.rfind("SHA-256", 0) == 0;
  const char* h = sha ? "SHA256" : "MD5";
  const bool sess = algorithm.size() > 5 && algorithm.substr(algorithm.size() - 5) == "-sess";
  std::string ha1 = hex_digest(h, user + ":" + realm + ":" + password);
  if (sess) ha1 = hex_digest(h, ha1 + ":" + nonce + ":" + p["cnonce"]);
  const std::string ha2 = hex_digest(h, method + ":" + p["uri"]);
  const std::string expected =
      hex_digest(h, ha1 + ":" + nonce + ":" + p["nc"] + ":" + p["cnonce"] + ":" + p["qop"] + ":" + ha2);
  return p["username"] == user && p["realm"] == realm && p["nonce"] == nonce && p["response"] == expected;
}

inline constexpr const char* kH264Sdp =
    "v=0\r\n"
    "o=- 1 1 IN IP4 127.0.0.1\r\n"
    "s=Scripted\r\n"
    "t=0 0\r\n"
    "m=video 0 RTP/AVP 96\r\n"
    "a=rtpmap:96 H264/90000\r\n"
    "a=fmtp:96 packetization-mode=1;profile-level-id=42c01e;sprop-parameter-sets=Z0LAHtkDxWhAAAADAEAAAAwDxYuS,aMuMsg==\r\n"
    "a=control:track1\r\n";

// Answers a request the way a plain camera does; SETUP grants the requested transport.
inline void answer_normally(ScriptedConnection& connection, const ScriptedRequest& request,
                            const std::string& base_url) {
  if (request.method == "OPTIONS") {
    connection.reply(request, "200 OK", "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n");
  } else if (request.method == "DESCRIBE") {
    connection.reply(request, "200 OK", "Content-Type: application/sdp\r\nContent-Base: " + base_url + "/\r\n",
                     kH264Sdp);
  } else if (request.method == "SETUP") {
    connection.reply(request, "200 OK",
                     "Transport: " + request.header("Transport").value_or("") + "\r\nSession: 12345678;timeout=60\r\n");
  } else {
    connection.reply(request, "200 OK", request.method == "PLAY" ? "Session: 12345678\r\n" : "");
  }
}

}  // namespace korvane::testing
