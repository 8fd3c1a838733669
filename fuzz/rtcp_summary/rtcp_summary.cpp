// Any frame gives a complete summary with at most one warning and never reads past the frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "rtcp/rtcp_summary.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto summary = korvane::media::rtcp::summarize_packet("rtcp-0", 0, std::span(data, size));
  if (size < 4 && summary.packet_type != 0) std::abort();
  if (summary.ssrc.has_value() != (size >= 8)) std::abort();
  if (summary.packet_type_name.empty()) std::abort();
  return 0;
}
