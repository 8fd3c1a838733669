#pragma once
// The units of an RTSP control connection over TCP: text messages and '$' interleaved
// binary frames, and the limits that bound what one unit may occupy in memory.
#include <cstdint>
#include <variant>
#include <vector>

namespace korvane::rtsp::transport {

// A header block (terminator included) may take up to this many bytes.
inline constexpr std::uint64_t kMaxHeaderBytes = 65'536;
// The body limit the live probe uses: large enough for any SDP, small enough to refuse junk.
inline constexpr std::uint64_t kProbeMaxBodyBytes = 16'777'216;

// A whole text message exactly as received: start line, headers, terminator and body.
struct MessageFrame {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const MessageFrame&, const MessageFrame&) = default;
};

// A '$' frame without its 4-byte header.
struct InterleavedFrame {
  std::uint8_t channel = 0;
  std::vector<std::uint8_t> payload;
  friend bool operator==(const InterleavedFrame&, const InterleavedFrame&) = default;
};

using RtspFrame = std::variant<MessageFrame, InterleavedFrame>;

// The head of the unit at the front of a byte buffer.
struct IncompleteHead {
  friend bool operator==(const IncompleteHead&, const IncompleteHead&) = default;
};
struct MessageHead {
  std::uint64_t total_length = 0;  // header block with terminator plus Content-Length
  friend bool operator==(const MessageHead&, const MessageHead&) = default;
};
struct InterleavedHead {
  std::uint64_t total_length = 0;  // 4 header bytes plus the payload length
  std::uint8_t channel = 0;
  friend bool operator==(const InterleavedHead&, const InterleavedHead&) = default;
};

using FrameHead = std::variant<IncompleteHead, MessageHead, InterleavedHead>;

}  // namespace korvane::rtsp::transport
