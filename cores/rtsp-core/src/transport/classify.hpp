#pragma once
// Finding where the next unit of an RTSP byte stream ends, without consuming anything.
#include <cstdint>
#include <span>

#include "common/result.hpp"
#include "transport/frame_types.hpp"

namespace korvane::rtsp::transport {

// The head of the unit at the start of `bytes`, IncompleteHead while more bytes are needed,
// or the framing error that makes the unit unreadable.
Result<FrameHead> classify_frame(std::span<const std::uint8_t> bytes, std::uint64_t max_body_len);

// The Content-Length of a header block (0 when it has none).
Result<std::uint64_t> content_length(std::span<const std::uint8_t> header);

}  // namespace korvane::rtsp::transport
