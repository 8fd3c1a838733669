#pragma once
// The RTSP control dialogue of one connection: OPTIONS, DESCRIBE, one SETUP per usable
// track (video first) and PLAY.
#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "backend/probe/leg_context.hpp"
#include "backend/probe/probe_types.hpp"

namespace korvane::backend::probe {

// PLAY accepted: capture may start.
struct ReadyToCapture {};
// OPTIONS or DESCRIBE answered 301/302 with this Location, unchanged.
struct RedirectTo {
  std::string location;
};

using HandshakeOutcome = std::variant<ReadyToCapture, RedirectTo, HandshakeError>;

// A probe needs a handful of tracks; an SDP may list a thousand. Only the first ones (video
// first) are set up, so neither the requests nor the sockets grow with the SDP.
inline constexpr std::size_t kMaxSetupTracks = 16;
// The whole handshake ends within this many request time-outs, however many requests it takes.
inline constexpr int kHandshakeTimeouts = 8;

asio::awaitable<HandshakeOutcome> handshake(LegContext& leg, asio::ip::address local_ip, bool udp);

// True when a is "video" (any letter case) and b is not.
bool video_track_first(std::string_view a, std::string_view b);

}  // namespace korvane::backend::probe
