/*
 * Walks a leg through OPTIONS, DESCRIBE, one SETUP per track and PLAY, and ends with readiness to
 * capture, a redirect target or an error tied to a failure boundary. Each step needs what the
 * earlier ones left in the leg: DESCRIBE yields the tracks and the control URL, SETUP the session
 * id and the channels, and the analyzer learns those channels before PLAY. The requests share one
 * overall deadline, and the transports registered on the way stay in the leg for the capture.
 */
#include "backend/probe/handshake.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "backend/probe/bounded_wait.hpp"
#include "backend/probe/exchange.hpp"
#include "backend/probe/setup_transport.hpp"
#include "backend/session_build/media_ingest.hpp"
#include "common/ascii.hpp"
#include "common/decimal.hpp"
#include "domain/metadata_keys.hpp"
#include "message/header_list.hpp"
#include "sdp/sdp_tracks.hpp"

namespace korvane::backend::probe {
namespace {

using domain::FailureBoundary;
using rtsp::sdp::SdpTrack;
using rtsp::message::HeaderList;

bool is_video(std::string_view media) { return common::ascii_iequals(media, "video"); }

HandshakeError error(FailureBoundary boundary, std::string message) { return {boundary, std::move(message)}; }

std::string status_text(std::uint16_t status) { return std::to_string(status); }

// Lets a late 401 or 403, at SETUP or PLAY, count as an authentication failure instead of the
// step's own kind.
FailureBoundary auth_or(std::uint16_t status, FailureBoundary otherwise) {
  return status == 401 || status == 403 ? FailureBoundary::Auth : otherwise;
}

std::optional<std::string> redirect_target(const RtspReply& reply) {
  if (reply.status != 301 && reply.status != 302) return std::nullopt;
  return rtsp::message::header_value(reply.headers, "Location");
}

// Until a reply has supplied an id no Session header is added, so this also serves the first
// SETUP.
HeaderList with_session(HeaderList headers, const LegContext& leg) {
  if (leg.session_id) headers.emplace_back("Session", *leg.session_id);
  return headers;
}

// The id before any ";" parameter, trimmed; blank leaves the stored one.
void keep_session_id(LegContext& leg, const RtspReply& reply) {
  const auto value = rtsp::message::header_value(reply.headers, "Session");
  if (!value) return;
  const std::string_view whole(*value);
  // "12345678;timeout=60" stores "12345678"; without a ";" the whole value is taken.
  const auto id = common::trim_ascii_whitespace(whole.substr(0, whole.find(';')));
  if (!id.empty()) leg.session_id = std::string(id);
}

// A track whose SETUP was accepted, with the channel that register_transport returned for it.
struct SetUpTrack {
  SdpTrack track;
  std::uint8_t channel = 0;
};

// How long to wait before asking again after a 503 without a usable Retry-After: GStreamer
// answers 503 for a moment while it still tears down the media of a session that ended
// without TEARDOWN (the TCP leg of an auto-dual probe refused with 461).
constexpr std::chrono::milliseconds kServiceUnavailablePause{500};

// The pause a 503 asks for (Retry-After in seconds, else a short one), or none when that is
// longer than a request may take.
std::optional<std::chrono::milliseconds> retry_pause(const RtspReply& reply, std::chrono::milliseconds limit) {
  std::chrono::milliseconds pause = kServiceUnavailablePause;
  if (const auto value = rtsp::message::header_value(reply.headers, "Retry-After")) {
    // A value that is not a plain number, such as a date, leaves the short pause in place.
    if (const auto seconds = common::parse_unsigned<std::uint32_t>(common::trim_ascii_whitespace(*value))) {
      pause = std::chrono::seconds(*seconds);
    }
  }
  // With a limit of 5 s, a Retry-After of 3 gives 3000 ms and one of 10 gives none, so the 503 is
  // then treated as a failure.
  if (pause > limit) return std::nullopt;
  return pause;
}

}  // namespace

// False when both or neither are video, which makes it a valid sort order and lets the stable sort
// keep such tracks in SDP order.
bool video_track_first(std::string_view a, std::string_view b) { return is_video(a) && !is_video(b); }

asio::awaitable<HandshakeOutcome> handshake(LegContext& leg, asio::ip::address local_ip, bool udp) {
  // Set before the first request, since exchange caps each request with it; otherwise slow replies
  // to many SETUPs could add up without limit.
  leg.handshake_deadline = SteadyClock::now() + kHandshakeTimeouts * leg.request_timeout;
  // OPTIONS
  const HeaderList no_headers;
  auto options = co_await exchange_with_auth(leg, "OPTIONS", leg.request_url, no_headers);
  if (!options.ok()) co_return error(FailureBoundary::Control, options.error_text());
  if (auto location = redirect_target(*options)) co_return RedirectTo{std::move(*location)};
  if (options->status == 401 || options->status == 403) {
    co_return error(FailureBoundary::Auth, "OPTIONS rejected (" + status_text(options->status) + ")");
  }
  // 405 and 501 say only that OPTIONS itself is not supported, so DESCRIBE is still worth trying.
  if (options->status >= 400 && options->status != 405 && options->status != 501) {
    co_return error(FailureBoundary::Control, "OPTIONS failed (" + status_text(options->status) + ")");
  }

  // DESCRIBE
  const HeaderList accept_sdp{{"Accept", "application/sdp"}};
  auto describe = co_await exchange_with_auth(leg, "DESCRIBE", leg.request_url, accept_sdp);
  if (!describe.ok()) co_return error(FailureBoundary::Control, describe.error_text());
  // A server that is busy for a moment says so with 503; it gets one more DESCRIBE.
  if (describe->status == 503) {
    if (const auto pause = retry_pause(*describe, leg.request_timeout)) {
      // The last step is the 503 just recorded. Its id is copied now because the second DESCRIBE
      // appends a step of its own.
      const std::string refused_id = leg.builder.handshake.back().message_id.value_or("");
      if (co_await wait_for_interruption(SteadyClock::now() + *pause, leg.cancel) == Interruption::Cancelled) {
        co_return error(FailureBoundary::Control, kCancelled);
      }
      describe = co_await exchange_with_auth(leg, "DESCRIBE", leg.request_url, accept_sdp);
      if (!describe.ok()) co_return error(FailureBoundary::Control, describe.error_text());
      // Findings raised by the first 503 go away only when the second try worked; otherwise they
      // still explain the failure.
      if (describe->status < 400) leg.builder.withdraw_findings_of(refused_id);
    }
  }
  if (auto location = redirect_target(*describe)) co_return RedirectTo{std::move(*location)};
  if (describe->status == 401 || describe->status == 403) {
    co_return error(FailureBoundary::Auth, "DESCRIBE rejected (" + status_text(describe->status) + ")");
  }
  if (describe->status >= 400) {
    co_return error(FailureBoundary::Control, "DESCRIBE failed (" + status_text(describe->status) + ")");
  }

  // A large description takes a while to analyse; a Stop that came while it arrived is
  // answered first.
  if (leg.cancel.load()) co_return error(FailureBoundary::Control, kCancelled);
  const auto content_base = rtsp::message::header_value(describe->headers, "Content-Base");
  const auto content_location = rtsp::message::header_value(describe->headers, "Content-Location");
  const std::string_view body(reinterpret_cast<const char*>(describe->body.data()), describe->body.size());
  auto analysis = rtsp::sdp::analyze_sdp(
      body, leg.request_url, content_base ? std::optional<std::string_view>(*content_base) : std::nullopt,
      content_location ? std::optional<std::string_view>(*content_location) : std::nullopt);
  if (!analysis.ok()) co_return error(FailureBoundary::Control, analysis.error_text());
  if (leg.cancel.load()) co_return error(FailureBoundary::Control, kCancelled);
  // A camera whose Content-Base differs from the request URL (a query in the address, a
  // trailing "/") serves PLAY only at the session's aggregate control URL.
  leg.control_url = std::move(analysis->aggregate_control);
  const std::vector<SdpTrack>& tracks = analysis->tracks;

  leg.builder.on_sdp_track(tracks);
  const auto media_tracks = session_build::media_tracks_of(tracks);
  leg.media.learn_tracks(media_tracks);

  std::vector<SdpTrack> candidates;
  for (const auto& track : tracks) {
    // SETUP needs a URL of its own for the track, so tracks without one are left out here,
    // although the builder has already been given them.
    if (track.resolved_control && track.request_url) candidates.push_back(track);
  }
  // Video goes first, so that the track limit below cuts other media before it.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const SdpTrack& a, const SdpTrack& b) { return video_track_first(a.media, b.media); });
  if (candidates.empty()) {
    co_return error(FailureBoundary::Control, "SDP contains no SETUP-capable media tracks.");
  }
  if (candidates.size() > kMaxSetupTracks) {
    leg.builder.metadata[domain::metadata_keys::kTracksNotSetUp] = std::to_string(candidates.size() - kMaxSetupTracks);
    candidates.resize(kMaxSetupTracks);
  }

  // SETUP, one per candidate
  std::vector<SetUpTrack> set_up;
  // Shared by all tracks, so that what prepare_transport notes for one is at hand for the next.
  NatCheckState nat_check;
  std::uint8_t track_index = 0;
  for (const auto& track : candidates) {
    // The index advances for refused tracks too: if the second of three is skipped, the third
    // still uses 2.
    const std::uint8_t index = track_index++;
    auto prepared = co_await prepare_transport(leg, index, udp, local_ip, nat_check);
    if (!prepared.ok()) co_return error(FailureBoundary::Transport, prepared.error_text());
    // Built anew for each track, so that every SETUP after the first carries the session id and
    // joins the same session.
    const HeaderList setup_headers = with_session({{"Transport", prepared->transport}}, leg);
    auto reply = co_await exchange_with_auth(leg, "SETUP", *track.request_url, setup_headers);
    if (!reply.ok()) co_return error(FailureBoundary::Control, reply.error_text());
    if (reply->status >= 400) {
      // Refusal is fatal for video, or while no track has been set up; otherwise the capture can
      // do without this one.
      if (set_up.empty() || is_video(track.media)) {
        // 461 is RTSP's "Unsupported Transport", so it points to the transport and not to the
        // request.
        const auto boundary = reply->status == 461 ? FailureBoundary::Transport
                                                   : auth_or(reply->status, FailureBoundary::Control);
        co_return error(boundary, "SETUP failed (" + status_text(reply->status) + ") on " + track.id);
      }
      continue;  // a later non-video track is skipped; its sockets close here
    }
    keep_session_id(leg, *reply);
    const std::uint8_t channel = register_transport(leg, reply->headers, index, std::move(prepared->sockets));
    // The first video track accepted keeps this place; later ones do not replace it.
    if (!leg.builder.video_channel && is_video(track.media)) leg.builder.video_channel = channel;
    set_up.push_back({track, channel});
  }

  std::vector<std::pair<media::MediaTrack, std::uint8_t>> channel_tracks;
  for (const auto& entry : set_up) channel_tracks.emplace_back(session_build::media_track_of(entry.track), entry.channel);
  // Done before PLAY, because media may start to arrive as soon as the camera accepts it.
  leg.media.analyzer.set_tracks(std::move(channel_tracks));

  // PLAY, once more without Range when the camera refuses the range
  const HeaderList play_headers = with_session({{"Range", "npt=0.000-"}}, leg);
  auto play = co_await exchange_with_auth(leg, "PLAY", leg.control_url, play_headers);
  if (!play.ok()) co_return error(FailureBoundary::Control, play.error_text());
  // 457 is RTSP's "Invalid Range" and 456 rejects a header field; 400 and 501 are taken as less
  // exact forms of the same refusal. The second reply replaces the first and alone decides below.
  if (play->status == 400 || play->status == 456 || play->status == 457 || play->status == 501) {
    const HeaderList retry_headers = with_session({}, leg);
    play = co_await exchange_with_auth(leg, "PLAY", leg.control_url, retry_headers);
    if (!play.ok()) co_return error(FailureBoundary::Control, play.error_text());
  }
  if (play->status >= 400) {
    co_return error(auth_or(play->status, FailureBoundary::Control), "PLAY failed (" + status_text(play->status) + ")");
  }
  co_return ReadyToCapture{};
}

}  // namespace korvane::backend::probe
