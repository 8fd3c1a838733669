#pragma once
// One ONVIF device that answered a LAN discovery.
#include <optional>
#include <string>

namespace korvane::backend::discovery {

struct DiscoveredCamera {
  std::string host;      // the address the answer came from
  std::string name;      // the decoded name scope, else the hardware scope, else "{vendor} ({host})"
  std::string vendor;    // guessed from the scopes
  std::string rtsp_url;  // "rtsp://{host}:554{vendor path}", never with credentials
  std::optional<std::string> hardware;
  std::optional<std::string> xaddr;  // the first XAddrs entry as received; only ever shown

  bool operator==(const DiscoveredCamera&) const = default;
};

}  // namespace korvane::backend::discovery
