#pragma once
// Where a session came from.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "domain/enums.hpp"

namespace korvane::domain {

struct ProbeSource {
  // A session without a source (the one shown before any probe).
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  struct Sample {
    std::string scenario_name;
    bool operator==(const Sample&) const = default;
  };
  struct LiveRtsp {
    std::string sanitized_url;  // no user or password, secret query values redacted
    TransportPreference transport = TransportPreference::AutoDual;
    std::string user_agent;
    std::optional<std::string> remote_addr;
    bool operator==(const LiveRtsp&) const = default;
  };
  struct PacketCapture {
    std::string file_name;
    std::string format;  // "pcap" or "pcapng"
    std::uint64_t capture_packets = 0;
    bool operator==(const PacketCapture&) const = default;
  };
  struct SessionFile {
    std::string file_name;
    bool operator==(const SessionFile&) const = default;
  };

  // In declaration order; the index is the variant's number.
  std::variant<Empty, Sample, LiveRtsp, PacketCapture, SessionFile> value;

  bool operator==(const ProbeSource&) const = default;
};

// "empty", "sample", "live-rtsp", "packet-capture", "session-file".
std::string_view kind_text(const ProbeSource& source);

}  // namespace korvane::domain
