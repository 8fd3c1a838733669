#pragma once
// Interface Description Blocks: link type, snapshot length and time stamp resolution.
#include <cstdint>

#include "pcap/capture/byte_order.hpp"
#include "pcap/capture/capture_error.hpp"

namespace korvane::pcap {

__extension__ using Uint128 = unsigned __int128;

struct PcapngInterface {
  Uint128 ticks_per_second = 1'000'000;
  std::uint32_t link_type = 0;
  std::uint32_t snaplen = 0;  // 0: no limit
};

}  // namespace korvane::pcap

namespace korvane::pcap::pcapng_section {

CaptureResult<PcapngInterface> parse_interface(ByteOrder order, Bytes body);

// Units per second of an if_tsresol value byte; saturates where the power does not fit.
Uint128 resolution_of(std::uint8_t tsresol);

}  // namespace korvane::pcap::pcapng_section
