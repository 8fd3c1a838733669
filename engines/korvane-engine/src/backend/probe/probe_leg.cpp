/*
 * Carries one probe leg from the URL text to a finished session. It settles credentials and limits
 * first, then loops over connections: check the URL, connect, build a fresh session and leg
 * context, and run the handshake. A redirect starts another pass with a new target, a handshake
 * error ends the leg with a finding, and success leads to capture, release and the outcome
 * findings. An unusable URL or a failed connection returns an error instead of a session. Two
 * forms of the URL travel side by side: one for the wire and one for display.
 */
#include "backend/probe/probe_leg.hpp"


#include <algorithm>
#include <asio/experimental/as_tuple.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <system_error>
#include <utility>

#include "backend/probe/bounded_wait.hpp"
#include "backend/probe/capture_window.hpp"
#include "backend/probe/handshake.hpp"
#include "backend/probe/packet_pipeline.hpp"
#include "backend/probe/teardown.hpp"
#include "common/decimal.hpp"
#include "common/unicode_whitespace.hpp"
#include "domain/metadata_keys.hpp"
#include "domain/uuid.hpp"
#include "model/sanitized_url.hpp"
#include "url/url.hpp"

namespace korvane::backend::probe {
namespace {

using domain::DiagnosticFinding;
using domain::FailureBoundary;
using domain::Severity;

constexpr std::uint16_t kDefaultRtspPort = 554;
constexpr std::uint32_t kMinTimeoutMs = 1000;

// Makes an awaited connect hand back its error code instead of throwing, so connect_any can go on
// to the next address.
const auto kAsTuple = asio::experimental::as_tuple(asio::use_awaitable);

DiagnosticFinding leg_finding(std::string id, FailureBoundary boundary, std::string title, std::string detail,
                              std::string root_cause, std::string fix_action) {
  DiagnosticFinding finding;
  finding.id = std::move(id);
  finding.boundary = boundary;
  finding.severity = Severity::Error;
  finding.confidence = 95;
  finding.title = std::move(title);
  finding.detail = std::move(detail);
  finding.root_cause = std::move(root_cause);
  finding.fix_action = std::move(fix_action);
  return finding;
}

// A failure at the Auth boundary gets advice about credentials; any other keeps the boundary the
// handshake reported. Both share one finding id, so the boundary tells them apart.
DiagnosticFinding handshake_failure(const HandshakeError& error) {
  if (error.boundary == FailureBoundary::Auth) {
    return leg_finding("live-handshake-failure", FailureBoundary::Auth, "RTSP authentication failed", error.message,
                       "Camera rejected credentials (401/403). Check username, password, and Digest/Basic settings.",
                       "Verify camera RTSP credentials or enable Digest authentication in camera web UI.");
  }
  return leg_finding("live-handshake-failure", error.boundary, "RTSP handshake stopped before media", error.message,
                     "Server rejected a control step or timed out during negotiation.",
                     "Inspect the Wire & RTP transcript for the first non-200 status code.");
}

// The target comes from the server and may carry secrets, so it is sanitized before it enters the
// finding's text.
DiagnosticFinding redirect_loop(std::string_view target) {
  return leg_finding("live-redirect-loop", FailureBoundary::Control, "Too many RTSP redirects",
                     "Server redirected to " + rtsp::model::sanitize_url(target) + " after 2 hops.",
                     "Redirect loop or invalid redirect target on RTSP server.", "Connect directly to the final media URL.");
}

std::string trimmed(std::string_view text) { return std::string(common::trim_unicode_whitespace(text)); }

struct Target {
  url::Url url;
  std::string host;  // as the parser writes it
  std::uint16_t port = kDefaultRtspPort;
  std::string address;  // host:port
};

Result<Target> check_url(std::string_view wire_text) {
  auto parsed = url::Url::parse(wire_text);
  if (!parsed.ok()) return fail("Invalid RTSP URL: " + parsed.error_text());
  if (parsed->scheme() != "rtsp") return fail("Only rtsp:// URLs are supported for live probes.");
  if (!parsed->host() || parsed->host()->empty()) return fail("RTSP URL is missing a host.");
  Target target{*parsed, *parsed->host(), parsed->port().value_or(kDefaultRtspPort), ""};
  target.address = target.host + ":" + std::to_string(target.port);
  return target;
}

domain::HandshakeStep connect_step(const std::string& address, double connect_ms) {
  domain::HandshakeStep step;
  step.id = "hs-connect";
  step.stage_label = "TCP Connect";
  step.direction = "client -> server";
  step.summary = address + " connected";
  step.offset_ms = connect_ms;
  step.rtt_ms = connect_ms;
  step.severity = Severity::Ok;
  step.detail = "Connected in " + common::fixed(connect_ms, 0) + " ms";
  return step;
}

// Holds one of three results: a socket, timed_out, or an error text. connect_control tests them in
// that order.
struct ConnectAttempt {
  std::optional<asio::ip::tcp::socket> socket;
  std::string error;
  bool timed_out = false;
};

// Every resolved address in turn; the first connection that succeeds is used. The lookup
// runs off this runtime, so an abandoned one (deadline, Stop) holds nothing of it.
asio::awaitable<ConnectAttempt> connect_any(asio::any_io_executor executor, const network::resolve::HostResolver& resolver,
                                            std::string host, std::uint16_t port, SteadyClock::time_point deadline) {
  auto found = co_await network::resolve::lookup(resolver, std::move(host), deadline);
  // An empty lookup result means the deadline ended it, which is kept apart from a lookup that
  // finished with an error.
  if (!found) co_return ConnectAttempt{std::nullopt, "", true};
  if (!found->ok()) co_return ConnectAttempt{std::nullopt, found->error_text()};
  // This text survives only if the resolver succeeds with an empty list; otherwise the last
  // address's error replaces it.
  std::string last_error = "could not resolve to any address";
  for (const auto& address : found->value()) {
    asio::ip::tcp::socket socket(executor);
    // No timer is set per address: run_bounded in connect_control ends the whole loop, so lookup
    // and all connects share one deadline.
    auto [error] = co_await socket.async_connect({address, port}, kAsTuple);
    if (!error) co_return ConnectAttempt{std::move(socket), ""};
    last_error = error.message();
  }
  co_return ConnectAttempt{std::nullopt, last_error};
}

}  // namespace

std::string new_live_session_id() { return "live-" + domain::random_uuid_v4(); }

// Also applied to redirect targets, so a user name or password inside a Location is dropped and
// not adopted for the next connection.
Result<std::string> wire_url(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed.ok()) return fail(parsed.error_text());
  parsed->set_username("");
  parsed->set_password("");
  return parsed->href();
}

asio::awaitable<std::variant<asio::ip::tcp::socket, ConnectFailure>> connect_control(
    std::string host, std::uint16_t port, SteadyClock::time_point deadline, const std::atomic<bool>& cancel,
    network::resolve::HostResolver resolver) {
  auto executor = co_await asio::this_coro::executor;
  // Time can run out in two places, inside the lookup or in run_bounded itself; both end as
  // TimedOut, so the caller sees one kind.
  auto outcome = co_await run_bounded(connect_any(executor, resolver, std::move(host), port, deadline), deadline, cancel);
  if (auto* done = std::get_if<ConnectAttempt>(&outcome)) {
    if (done->socket) co_return std::move(*done->socket);
    if (done->timed_out) co_return ConnectFailure{ConnectFailure::Kind::TimedOut, ""};
    co_return ConnectFailure{ConnectFailure::Kind::Failed, std::move(done->error)};
  }
  const bool cancelled = std::get<Interruption>(outcome) == Interruption::Cancelled;
  co_return ConnectFailure{cancelled ? ConnectFailure::Kind::Cancelled : ConnectFailure::Kind::TimedOut, ""};
}

asio::awaitable<LegResult> probe_session(shell::ProbeRequest request, const std::atomic<bool>& cancel,
                                         ProgressReporter& progress, bool udp, ProbeNetwork network) {
  const std::string url_text = trimmed(request.url);
  auto split = rtsp::model::split_url_credentials(url_text);
  const std::string request_user = trimmed(request.username);
  // User name and password fall back to the URL separately: a request with a user name but no
  // password is paired with the URL's password. The user name is trimmed, while the password is
  // used as given because spaces may belong to it.
  std::string username = !request_user.empty() ? request_user : split.username.value_or("");
  std::string password = !request.password.empty() ? request.password : split.password.value_or("");
  const std::uint32_t timeout_ms = std::max(request.connect_timeout_ms, kMinTimeoutMs);
  const auto timeout = std::chrono::milliseconds(timeout_ms);
  // Keeps the capture between 1 and 30 seconds: 0 becomes 1 and 90 becomes 30.
  const std::uint32_t window_secs = std::clamp<std::uint32_t>(request.probe_duration_secs, 1, 30);
  const std::string user_agent(shell::user_agent_text(request.user_agent));
  // Taken once, before the loop, so after a redirect the offsets also include the time spent on
  // earlier connections.
  const auto leg_start = SteadyClock::now();

  auto wire_text = wire_url(url_text);
  if (!wire_text.ok()) co_return fail("Invalid RTSP URL: " + wire_text.error_text());
  std::string current_wire = std::move(*wire_text);
  std::string current_display = std::move(split.url);
  std::optional<std::string> withheld_credentials_note;

  // Every pass ends the leg except a redirect on the first or second connection.
  for (int attempt = 0;; ++attempt) {
    auto target = check_url(current_wire);
    if (!target.ok()) co_return fail(target.error_text());
    progress.report({"Connecting TCP " + target->address + "...", 0, 0.1f, shell::kStageConnecting});

    // Each pass gets a full time-out of its own: with 1000 ms, three connections may spend up to
    // about 3 seconds connecting.
    auto connected = co_await connect_control(target->host, target->port, SteadyClock::now() + timeout, cancel,
                                              network.resolve_host);
    if (auto* failure = std::get_if<ConnectFailure>(&connected)) {
      // No session builder exists yet at this point, so these cases return an error rather than a
      // session with a finding.
      switch (failure->kind) {
        case ConnectFailure::Kind::Cancelled:
          co_return cancelled_probe();
        case ConnectFailure::Kind::TimedOut:
          co_return fail("TCP connect to " + target->address + " timed out after " + std::to_string(timeout_ms) + " ms");
        case ConnectFailure::Kind::Failed:
          co_return fail("TCP connect to " + target->address + " failed: " + failure->reason);
      }
    }
    auto socket = std::move(std::get<asio::ip::tcp::socket>(connected));
    std::error_code error;
    auto local_ip = socket.local_endpoint(error).address();
    // A failed endpoint query does not end the leg; a placeholder address stands in, here and for
    // the peer below.
    if (error) local_ip = asio::ip::make_address_v4("0.0.0.0");
    auto peer_ip = socket.remote_endpoint(error).address();
    if (error) peer_ip = asio::ip::make_address_v4("127.0.0.1");
    const double connect_ms = milliseconds_between(leg_start, SteadyClock::now());

    // Built anew on every pass, so the returned session describes the last connection alone; what
    // an earlier, redirected one recorded goes away with its builder.
    session_build::SessionBuilder builder(
        new_live_session_id(),
        domain::ProbeSource{domain::ProbeSource::LiveRtsp{
            current_display, udp ? domain::TransportPreference::Udp : domain::TransportPreference::Tcp, user_agent,
            target->address}});
    builder.transport_used = udp ? "RTP/AVP/UDP (unicast)" : "RTP/AVP/TCP (interleaved)";
    builder.metadata[domain::metadata_keys::kRemote] = target->address;
    if (withheld_credentials_note) builder.metadata[domain::metadata_keys::kRedirectCredentials] = *withheld_credentials_note;
    builder.handshake.push_back(connect_step(target->address, connect_ms));

    // The builder is moved into the leg here; from now on everything must be added through
    // leg.builder.
    LegContext leg(rtsp::transport::FrameReader(std::move(socket)), std::move(builder), cancel);
    leg.request_url = target->url.href();
    // Gives PLAY and TEARDOWN a target even before a description has supplied one.
    leg.control_url = leg.request_url;
    leg.username = username;
    leg.password = password;
    leg.user_agent = user_agent;
    leg.leg_start = leg_start;
    leg.request_timeout = timeout;
    leg.peer_ip = peer_ip;
    leg.stun = network.stun;

    progress.report({"Running RTSP OPTIONS / DESCRIBE / SETUP / PLAY...", 0, 0.25f, shell::kStageHandshake});
    auto outcome = co_await handshake(leg, local_ip, udp);

    if (auto* failure = std::get_if<HandshakeError>(&outcome)) {
      // The handshake failed but the connection worked, so the leg still yields a finished
      // session, with the failure as a finding.
      leg.builder.add_finding(handshake_failure(*failure));
      // A failure or Stop after SETUP leaves a session the camera has set up: release it.
      co_await release_session(leg);
      co_return std::move(leg.builder).finish();
    }
    if (auto* redirect = std::get_if<RedirectTo>(&outcome)) {
      // Attempts count from 0, so 2 is the third connection: redirects from the first two are
      // followed, and one from the third ends the leg.
      if (attempt == 2) {
        leg.builder.add_finding(redirect_loop(redirect->location));
        co_return std::move(leg.builder).finish();
      }
      // The session shows this sanitized form, while current_wire below keeps the query values the
      // camera may need.
      current_display = rtsp::model::sanitize_url(redirect->location);
      auto next_wire = wire_url(redirect->location);
      if (!next_wire.ok()) co_return fail("Invalid RTSP URL: " + next_wire.error_text());
      current_wire = std::move(*next_wire);
      // Credentials go only where the user sent them: the same host and port.
      auto next = check_url(current_wire);
      // Compares host and port, so a move from "cam:554" to "cam:8554" withholds the credentials.
      // Once cleared they stay cleared, even if a later hop leads back to the first address. A
      // target that fails the check needs no clearing, because the next pass rejects the same text
      // before it connects.
      if (next.ok() && next->address != target->address && (!username.empty() || !password.empty())) {
        username.clear();
        password.clear();
        // Kept outside the loop because the current builder is about to be dropped; the next pass
        // copies the note into its own metadata.
        withheld_credentials_note = "withheld after a redirect from " + target->address + " to " + next->address;
      }
      continue;
    }

    co_await capture_window(leg, window_secs, udp, progress);
    co_await release_session(leg);
    // Must follow the capture, since it flushes the media ingest and judges the final RTP count,
    // and must precede finish(), which consumes the builder.
    add_outcome_findings(leg, udp);
    co_return std::move(leg.builder).finish();
  }
}

}  // namespace korvane::backend::probe
