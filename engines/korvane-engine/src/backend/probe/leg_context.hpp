#pragma once
// The working state of one connection attempt of a probe leg, lent in turn to the
// handshake, the exchange, the capture window and the per-packet pipeline.
#include <asio/ip/address.hpp>
#include <asio/ip/udp.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "auth/connection_auth.hpp"
#include "backend/session_build/media_ingest.hpp"
#include "backend/session_build/session_builder.hpp"
#include "stun/client/query.hpp"
#include "transport/frame_reader.hpp"

namespace korvane::backend::probe {

using SteadyClock = std::chrono::steady_clock;

inline double milliseconds_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The two sockets SETUP bound for one UDP track, labelled with the track's channels.
struct UdpPair {
  asio::ip::udp::socket rtp;
  asio::ip::udp::socket rtcp;
  std::uint8_t rtp_channel = 0;
  std::uint8_t rtcp_channel = 0;
  // The server_port pair of the SETUP reply, when it named one: media is taken only from
  // those ports.
  std::optional<std::pair<std::uint16_t, std::uint16_t>> server_ports;
  // The kernel's running counts of datagrams it dropped on each socket for lack of room.
  std::uint32_t rtp_kernel_drops = 0;
  std::uint32_t rtcp_kernel_drops = 0;
  // RTP drops seen on a datagram that went to no stream yet (from a stranger, or too short
  // to name its SSRC): they go to the next stream packet of the socket.
  std::uint32_t unattributed_rtp_drops = 0;
};

struct LegContext {
  LegContext(rtsp::transport::FrameReader control, session_build::SessionBuilder builder,
             const std::atomic<bool>& cancel)
      : control(std::move(control)), builder(std::move(builder)), cancel(cancel) {}

  rtsp::transport::FrameReader control;
  session_build::SessionBuilder builder;
  // The stored challenge with its client nonce and nonce count.
  std::optional<rtsp::auth::ConnectionAuth> auth;
  // The request target of OPTIONS and DESCRIBE exactly as sent: no user information,
  // but secret query values intact, since some cameras authenticate by them. In memory
  // only; records, texts and the session see the redacted form alone.
  std::string request_url;
  // The session's aggregate control URL from the description (the request URL until one is
  // read): the target of PLAY and TEARDOWN, held like the request URL.
  std::string control_url;
  std::string username;  // empty: no credentials
  std::string password;
  std::string user_agent;
  // RTP analysis, depacketizers and the per-packet path into the builder.
  session_build::MediaIngest media;
  std::vector<UdpPair> udp_pairs;
  std::optional<std::string> session_id;
  SteadyClock::time_point leg_start;
  std::chrono::milliseconds request_timeout{1000};
  // Set by the handshake: no exchange of it waits beyond this instant.
  std::optional<SteadyClock::time_point> handshake_deadline;
  const std::atomic<bool>& cancel;
  std::set<std::uint8_t> rtp_channels;
  std::set<std::uint8_t> rtcp_channels;
  std::uint64_t message_counter = 0;
  std::uint32_t next_cseq = 1;
  asio::ip::address peer_ip = asio::ip::make_address_v4("127.0.0.1");
  // The servers the NAT check asks (a setting of the probe).
  network::stun::QueryConfig stun;
  // UDP media is taken only from the camera: the control connection's peer and any source
  // a SETUP reply named. Datagrams from anyone else are counted and dropped.
  std::vector<asio::ip::address> media_sources;
  std::uint64_t foreign_datagrams = 0;

  // Milliseconds since the leg start, with the fractional part.
  double offset_ms() const { return milliseconds_between(leg_start, SteadyClock::now()); }
  // Takes the next CSeq (wrapping at 2^32).
  std::uint32_t take_cseq() { return next_cseq++; }
  // Names the next transcript record of this leg.
  std::string take_message_id() { return "rtsp-" + std::to_string(++message_counter); }
};

}  // namespace korvane::backend::probe
