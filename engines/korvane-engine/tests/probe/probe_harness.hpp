/*
 * Gives a test what it needs to run one probe leg against a scripted camera and judge the result.
 * The usual path is a ScriptedServer whose handler calls serve, which logs each request in Seen
 * and leaves it to answer_normally unless the test's own handler takes it; run_leg meanwhile
 * blocks the test until the leg is over. Seen is shared by the server's thread and the test, so
 * its members are reached under its mutex. Read it after the leg has returned, because its readers
 * wait for open connections to end.
 */
#pragma once
// Runs probe legs and jobs on a runtime of the test's own and gathers what they report.
#include <openssl/evp.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/probe/probe_job.hpp"
#include "backend/probe/probe_leg.hpp"
#include "backend/worker/progress_route.hpp"
#include "domain/session_archive/session_archive.hpp"
#include "scripted_server.hpp"

namespace korvane::testing {

using backend::probe::LegResult;
using backend::probe::ProbeOutcome;
using backend::shell::ProbeProgress;
using backend::shell::ProbeRequest;

// Owns both ends of the progress channel. Members are initialised in declaration order, so
// `channel` must stay above `route`, which takes its sender.
struct ProgressLog {
  // Nothing here drains the channel while a leg runs, so the capacity has to hold all that a run
  // reports before lines() is called.
  std::pair<backend::worker::Sender<backend::worker::WorkerEvent>, backend::worker::Receiver<backend::worker::WorkerEvent>>
      channel = backend::worker::make_channel<backend::worker::WorkerEvent>(100000);
  backend::worker::ProgressRoute route{channel.first, nullptr, backend::worker::JobTicket{1, 1}};

  // Takes what is queued without waiting, so a second call gives only the lines that came since.
  // std::get throws if an event is not a ProgressEvent.
  std::vector<ProbeProgress> lines() {
    std::vector<ProbeProgress> out;
    while (auto event = channel.second.try_recv()) {
      out.push_back(std::get<backend::worker::ProgressEvent>(*event).progress);
    }
    return out;
  }
};

// One second for the time-out and one for the capture keep a test against a silent server short; a
// test that needs more changes the returned request.
inline ProbeRequest request_for(std::string url, backend::shell::TransportPreference transport =
                                                     backend::shell::TransportPreference::Tcp) {
  ProbeRequest request;
  request.url = std::move(url);
  request.connect_timeout_ms = 1000;
  request.probe_duration_secs = 1;
  request.transport = transport;
  return request;
}

// Blocks the caller until the coroutine has ended and the context has no work left. `cancel` is
// atomic because another thread may set it while this one is inside run().
inline LegResult run_leg(const ProbeRequest& request, bool udp, ProgressLog& progress,
                         const std::atomic<bool>& cancel) {
  asio::io_context runtime(1);
  std::optional<LegResult> result;
  // Capturing by reference holds because run() returns before the locals of this frame go away.
  asio::co_spawn(runtime, [&]() -> asio::awaitable<void> {
    result.emplace(co_await backend::probe::probe_session(request, cancel, progress.route, udp));
  }, asio::detached);
  runtime.run();
  return std::move(*result);
}

// For tests that neither stop the leg nor look at its progress.
inline LegResult run_leg(const ProbeRequest& request, bool udp = false) {
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  return run_leg(request, udp, progress, cancel);
}

// Everything a session would show or store, as one text.
inline std::string stored_text(const domain::StreamSession& session) {
  return domain::session_archive::write_archive(session);
}

// Writes two lower-case digits per byte, so an MD5 digest gives 32 characters and a SHA-256 digest
// 64.
inline std::string hex_digest(const char* algorithm, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // OpenSSL looks the digest up by its own name, "SHA256", not by the "SHA-256" written in the
  // header.
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_get_digestbyname(algorithm), nullptr);
  std::string out;
  // Two digits and the terminator that snprintf adds.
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
  // Starts at the blank after the scheme; a value without a blank skips the loop and gives an
  // empty map.
  std::size_t at = value.find(' ');
  while (at != std::string::npos && at < value.size()) {
    while (at < value.size() && (value[at] == ' ' || value[at] == ',')) ++at;
    const auto equals = value.find('=', at);
    if (equals == std::string::npos) break;
    const std::string key = value.substr(at, equals - at);
    std::string item;
    std::size_t next = equals + 1;
    // A quoted value runs to its closing quote, so a comma inside it does not split it: realm="a,
    // b" stays one item.
    if (next < value.size() && value[next] == '"') {
      const auto close = value.find('"', next + 1);
      item = value.substr(next + 1, close - next - 1);
      next = close + 1;
    } else {
      const auto comma = value.find(',', next);
      item = value.substr(next, comma == std::string::npos ? std::string::npos : comma - next);
      // npos after the last parameter ends the outer loop; otherwise the blanks and commas are
      // skipped at the top of the next round.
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
  // Not const, because operator[] below inserts a missing parameter as empty text instead of
  // throwing.
  auto p = auth_params(authorization);
  // A prefix test, so that "SHA-256-sess" picks the same hash as "SHA-256".
  const bool sha = algorithm.rfind("SHA-256", 0) == 0;
  const char* h = sha ? "SHA256" : "MD5";
  // The size check comes first because size() - 5 would wrap around for a name as short as "MD5".
  // For "MD5-sess" the last five of eight characters are "-sess".
  const bool sess = algorithm.size() > 5 && algorithm.substr(algorithm.size() - 5) == "-sess";
  std::string ha1 = hex_digest(h, user + ":" + realm + ":" + password);
  // The session variants hash the first digest once more together with both nonces.
  if (sess) ha1 = hex_digest(h, ha1 + ":" + nonce + ":" + p["cnonce"]);
  const std::string ha2 = hex_digest(h, method + ":" + p["uri"]);
  const std::string expected =
      hex_digest(h, ha1 + ":" + nonce + ":" + p["nc"] + ":" + p["cnonce"] + ":" + p["qop"] + ":" + ha2);
  // uri, nc, cnonce and qop were taken from the client's own header, so a match shows that they
  // agree with the response. Whether nc counts up properly is for the test to check.
  return p["username"] == user && p["realm"] == realm && p["nonce"] == nonce && p["response"] == expected;
}

// One H.264 track. Its payload type 96 must agree with the one rtp_packet writes and with the
// "m0-pt96" that the SETUP 461 case expects.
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
    // The slash at the end of Content-Base matters: the relative "track1" of the SDP then resolves
    // below the stream's path instead of replacing its last part.
    connection.reply(request, "200 OK", "Content-Type: application/sdp\r\nContent-Base: " + base_url + "/\r\n",
                     kH264Sdp);
  } else if (request.method == "SETUP") {
    // The session id comes with a timeout parameter on purpose; later requests are expected to
    // carry the bare 12345678.
    connection.reply(request, "200 OK",
                     "Transport: " + request.header("Transport").value_or("") + "\r\nSession: 12345678;timeout=60\r\n");
  } else {
    // Also the answer to TEARDOWN and to any method not named above.
    connection.reply(request, "200 OK", request.method == "PLAY" ? "Session: 12345678\r\n" : "");
  }
}

// The requests the scripted server saw. The probe may return before the server thread has
// read its last request (a TEARDOWN is not waited for), so readers wait, briefly, until
// every connection being served has ended.
struct Seen {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<ScriptedRequest> requests;
  int open_connections = 0;

  // Does not notify, since readers wait on the connection count and not on the list.
  void add(const ScriptedRequest& request) {
    std::lock_guard lock(mutex);
    requests.push_back(request);
  }
  void connection_opened() {
    std::lock_guard lock(mutex);
    ++open_connections;
  }
  void connection_closed() {
    {
      std::lock_guard lock(mutex);
      --open_connections;
    }
    // Notified after the lock is released, so a woken reader need not block on it again.
    changed.notify_all();
  }
  // Returns a copy, which the caller can use without the lock. If a connection is still open after
  // 5 s the requests seen so far are returned, so a stuck server shows up as a failed comparison
  // and not as a hang.
  std::vector<ScriptedRequest> all() {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return open_connections == 0; });
    return requests;
  }
  std::vector<std::string> methods() {
    std::vector<std::string> out;
    for (const auto& request : all()) out.push_back(request.method);
    return out;
  }
};

// Answers every request normally unless `special` answered it; ends on TEARDOWN or close.
using Special = std::function<bool(ScriptedConnection&, const ScriptedRequest&)>;
inline void serve(ScriptedConnection& connection, const std::string& base, Seen& seen, const Special& special = {}) {
  seen.connection_opened();
  // The destructor lowers the count on either way out, the return on TEARDOWN or the end of input.
  // A missed decrement would make each later all() wait its full 5 s.
  struct Closed {
    Seen& seen;
    ~Closed() { seen.connection_closed(); }
  } closed{seen};
  while (auto request = connection.read_request()) {
    // Logged before it is answered, so a client that has its answer can rely on the request being
    // in the list.
    seen.add(*request);
    // Returning true means the request is dealt with, and it skips the TEARDOWN check too; the
    // loop then goes on until the client closes.
    if (special && special(connection, *request)) continue;
    answer_normally(connection, *request, base);
    if (request->method == "TEARDOWN") return;
  }
}

inline std::vector<std::string> step_labels(const domain::StreamSession& session) {
  std::vector<std::string> labels;
  for (const auto& step : session.handshake) labels.push_back(step.stage_label);
  return labels;
}

// Gives the first match or null. The pointer refers into `session` and is good only while that
// lives and its findings stay unchanged.
inline const domain::DiagnosticFinding* finding(const domain::StreamSession& session, std::string_view id) {
  for (const auto& f : session.findings) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

inline std::vector<std::uint8_t> rtp_packet(std::uint16_t sequence, std::uint32_t timestamp, bool marker,
                                     const std::vector<std::uint8_t>& payload) {
  // 0x80 is RTP version 2 with no padding, extension or contributing sources. The marker is the
  // top bit above payload type 96, so the second byte is 0xE0 with it and 0x60 without. Numbers go
  // out high byte first: sequence 258 becomes 0x01, 0x02. The last four bytes are a fixed SSRC,
  // which makes all packets one stream.
  const std::uint8_t header[12] = {0x80,
                                   static_cast<std::uint8_t>((marker ? 0x80 : 0) | 96),
                                   static_cast<std::uint8_t>(sequence >> 8),
                                   static_cast<std::uint8_t>(sequence),
                                   static_cast<std::uint8_t>(timestamp >> 24),
                                   static_cast<std::uint8_t>(timestamp >> 16),
                                   static_cast<std::uint8_t>(timestamp >> 8),
                                   static_cast<std::uint8_t>(timestamp),
                                   0x11, 0x22, 0x33, 0x44};
  std::vector<std::uint8_t> packet(sizeof header + payload.size());
  std::copy(std::begin(header), std::end(header), packet.begin());
  std::copy(payload.begin(), payload.end(), packet.begin() + sizeof header);
  return packet;
}

}  // namespace korvane::testing
