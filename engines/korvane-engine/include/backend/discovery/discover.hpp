#pragma once
// The LAN scan: one WS-Discovery Probe (sent twice) and a bounded window of answers.
#include <netinet/in.h>

#include <cstdint>
#include <vector>

#include "backend/discovery/discovered_camera.hpp"
#include "common/result.hpp"

namespace korvane::backend::discovery {

inline constexpr std::uint64_t kMinWindowMs = 400;
inline constexpr std::uint64_t kMaxWindowMs = 5000;
inline constexpr int kMulticastTtl = 2;
inline constexpr std::size_t kReceiveBufferBytes = 8192;
inline constexpr int kReceiveTimeoutMs = 180;

// Where the Probe goes and where answers are received. The program always uses the
// standard group 239.255.255.250:3702 from 0.0.0.0; tests point it at a responder of their
// own on loopback.
struct DiscoveryEndpoints {
  in_addr bind_address{htonl(INADDR_ANY)};
  in_addr target_address{htonl(0xEFFFFFFAu)};  // 239.255.255.250
  std::uint16_t target_port = 3702;
};

// Blocks for the window (clamped to 400..5000 ms) plus at most one receive time-out. At
// most one camera per host, ordered by host text byte by byte. The only errors are a socket
// that cannot be opened ("open UDP discovery socket failed: …") or bound ("bind UDP …").
Result<std::vector<DiscoveredCamera>> discover_onvif_cameras(std::uint64_t window_ms,
                                                             const DiscoveryEndpoints& endpoints = {});

}  // namespace korvane::backend::discovery
