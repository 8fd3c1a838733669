/*
 * Turns the body of a pcapng packet block into a RecordView whose data is a slice of that body, so
 * the view is usable only while the file bytes are. Both parsers take the link type from the
 * interfaces passed in. Lengths are checked in 64 bits before slicing, and a body that does not
 * fit is refused as malformed.
 */
#include "pcap/capture/pcapng_packet.hpp"

#include <algorithm>
#include <string>

namespace korvane::pcap::pcapng_packet {

CaptureResult<RecordView> parse_simple_packet(ByteOrder order, Bytes body,
                                              const std::vector<PcapngInterface>& interfaces) {
  if (body.size() < 4) return malformed("truncated pcapng simple packet");
  if (interfaces.empty()) return malformed("pcapng simple packet has no interface");
  const PcapngInterface& interface = interfaces.front();
  const std::uint32_t original = read_u32(body, 0, order);
  // A simple packet stores no captured length, so it is derived: 100 original bytes with a snaplen
  // of 64 give 64, with a snaplen of 0 all 100.
  const std::uint64_t captured =
      interface.snaplen == 0 ? original : std::min(original, interface.snaplen);
  // The data is padded to four bytes: 47 captured bytes round up to 48, so the body must hold
  // exactly 52.
  if (body.size() != 4 + ((captured + 3) & ~std::uint64_t{3})) {
    return malformed("pcapng simple packet length does not match interface snaplen");
  }
  RecordView view;
  view.data = body.subspan(4, static_cast<std::size_t>(captured));
  view.link_type = interface.link_type;
  view.orig_len = original;
  return view;
}

CaptureResult<RecordView> parse_enhanced_packet(ByteOrder order, Bytes body,
                                                const std::vector<PcapngInterface>& interfaces) {
  if (body.size() < 20) return malformed("truncated pcapng enhanced packet block");
  const std::uint32_t interface_id = read_u32(body, 0, order);
  if (interface_id >= interfaces.size()) {
    return malformed("pcapng packet references missing interface " + std::to_string(interface_id));
  }
  const PcapngInterface& interface = interfaces[interface_id];
  const std::uint64_t captured = read_u32(body, 12, order);
  if (20 + captured > body.size()) return malformed("pcapng enhanced packet is truncated");

  const std::uint64_t count =
      std::uint64_t{read_u32(body, 4, order)} << 32 | read_u32(body, 8, order);
  const Uint128 units = interface.ticks_per_second;
  // At 1,000,000 ticks per second a count of 2,500,000 gives 2 seconds here and 500,000
  // microseconds below.
  const Uint128 seconds = count / units;
  if (seconds >> 32 != 0) return malformed("pcapng timestamp seconds exceed record range");
  // The remainder is below 2^64, so multiplying by a million stays within 128 bits.
  const Uint128 micros = ((count - seconds * units) * 1'000'000) / units;

  RecordView view;
  view.data = body.subspan(20, static_cast<std::size_t>(captured));
  view.ts_sec = static_cast<std::uint32_t>(seconds);
  view.ts_usec = static_cast<std::uint32_t>(micros);
  view.link_type = interface.link_type;
  view.orig_len = read_u32(body, 16, order);
  return view;
}

}  // namespace korvane::pcap::pcapng_packet
