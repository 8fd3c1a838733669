#pragma once
// Simple and Enhanced Packet Blocks, read into records that point into the file.
#include <vector>

#include "pcap/capture/byte_order.hpp"
#include "pcap/capture/capture_error.hpp"
#include "pcap/capture/capture_record.hpp"
#include "pcap/capture/pcapng_section.hpp"

namespace korvane::pcap::pcapng_packet {

CaptureResult<RecordView> parse_simple_packet(ByteOrder order, Bytes body,
                                              const std::vector<PcapngInterface>& interfaces);

CaptureResult<RecordView> parse_enhanced_packet(ByteOrder order, Bytes body,
                                                const std::vector<PcapngInterface>& interfaces);

}  // namespace korvane::pcap::pcapng_packet
