// Any bytes as the front of an RTSP control connection's receive buffer. A known head must
// fit the bytes it was read from, and only header-sized input may stay incomplete.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "transport/classify.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace transport = korvane::rtsp::transport;
  const std::span<const std::uint8_t> bytes(data, size);
  // The first byte picks a body limit, so the limit check is reached both ways.
  const std::uint64_t limit = size > 0 && data[0] % 2 ? 64 : transport::kProbeMaxBodyBytes;
  auto head = transport::classify_frame(bytes, limit);
  if (!head.ok()) return 0;

  if (const auto* frame = std::get_if<transport::InterleavedHead>(&*head)) {
    if (data[0] != '$' || frame->channel != data[1] || frame->total_length < 4 || frame->total_length > 65'539) {
      std::abort();
    }
  } else if (const auto* message = std::get_if<transport::MessageHead>(&*head)) {
    if (data[0] == '$' || message->total_length == 0 || message->total_length > transport::kMaxHeaderBytes + limit) {
      std::abort();
    }
  } else if (size >= transport::kMaxHeaderBytes && data[0] != '$') {
    std::abort();
  }
  return 0;
}
