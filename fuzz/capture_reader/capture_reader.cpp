// Feeds arbitrary bytes to the capture reader in each of its forms; all of them must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pcap/capture/capture.hpp"
#include "pcap/capture/record.hpp"

using namespace korvane::pcap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, size);

  std::uint64_t visited = 0;
  std::uint64_t payload_bytes = 0;
  auto summary = capture::visit_packets(bytes, [&](const PacketView& packet) {
    if (packet.payload.empty()) std::abort();
    ++visited;
    for (std::uint8_t b : packet.payload) payload_bytes += b;  // touch every payload byte
  });
  auto parsed = capture::parse_capture(bytes);
  if (summary.ok() != parsed.ok()) std::abort();
  if (summary.ok() && (parsed->packets.size() != visited || parsed->packet_count != summary->packet_count)) {
    std::abort();
  }

  // The incremental reader, fed in uneven pieces, must read classic pcap the same way.
  if (size >= 24) {
    auto whole = record::parse_pcap(bytes);
    PcapStreamReader reader;
    std::size_t records = 0;
    bool refused = false;
    for (std::size_t at = 0, piece = 1; at < size && !refused; at += piece, piece = piece * 3 % 251 + 1) {
      auto pushed = reader.push(bytes.subspan(at, std::min(piece, size - at)));
      if (!pushed) refused = true; else records += pushed->size();
    }
    const bool stream_ok = !refused && !reader.finish().has_value();
    if (stream_ok != whole.ok()) std::abort();
    if (whole.ok() && whole->size() != records) std::abort();
  }
  return 0;
}
