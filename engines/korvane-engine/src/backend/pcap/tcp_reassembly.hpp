#pragma once
// Cuts the TCP payloads of a capture into RTSP messages and "$"-interleaved frames, one
// buffer per direction of each connection. Sequence numbers are not available: segments are
// taken in file order, a retransmission is appended again.
//
// Memory stays bounded: a direction without any marker keeps a little over 8 KiB, a message
// head that never ends is given up after 64 KiB, a body longer than the live probe's 16 MiB
// limit is refused, and at most kMaxPendingFlows directions hold bytes at a time.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include "pcap/format/capture_packet.hpp"

namespace korvane::backend::pcap {

struct TcpFlow {
  ::korvane::pcap::Ipv4Address src_ip{};
  std::uint16_t src_port = 0;
  ::korvane::pcap::Ipv4Address dst_ip{};
  std::uint16_t dst_port = 0;

  TcpFlow reversed() const { return TcpFlow{dst_ip, dst_port, src_ip, src_port}; }
  bool operator==(const TcpFlow&) const = default;
};

struct TcpFlowHash {
  std::size_t operator()(const TcpFlow& flow) const;
};

// A unit cut from a direction; the bytes are valid only during the call that hands it over.
struct InterleavedUnit {
  std::uint8_t channel = 0;
  std::span<const std::uint8_t> payload;
};
struct MessageUnit {
  std::span<const std::uint8_t> bytes;  // head and body
};
using StreamUnit = std::variant<InterleavedUnit, MessageUnit>;

struct ReassemblyCounts {
  std::uint64_t discarded_bytes = 0;      // bytes without a marker, or of abandoned units
  std::uint64_t oversized_messages = 0;   // bodies beyond the body limit
  std::uint64_t refused_flows = 0;        // directions not buffered for lack of room
};

inline constexpr std::size_t kMarkerlessLimit = 8'192;
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::uint64_t kMaxBodyBytes = 16'777'216;
inline constexpr std::size_t kMaxPendingFlows = 4'096;

class TcpReassembly {
 public:
  using UnitSink = std::function<void(const StreamUnit&)>;

  // Appends one segment's payload to its direction and hands every unit it completes to
  // `sink`, in order. `known` is whether RTSP was seen on this connection before.
  void feed(const TcpFlow& flow, std::span<const std::uint8_t> payload, bool known, const UnitSink& sink);

  // Bytes still waiting in all directions; they are dropped when the capture ends.
  std::uint64_t pending_bytes() const;
  const ReassemblyCounts& counts() const { return counts_; }

 private:
  // Cuts units from the front of `bytes`; returns how many bytes were consumed.
  std::size_t cut_units(std::span<const std::uint8_t> bytes, bool known, const UnitSink& sink);

  std::unordered_map<TcpFlow, std::vector<std::uint8_t>, TcpFlowHash> buffers_;
  ReassemblyCounts counts_;
};

}  // namespace korvane::backend::pcap
