/*
 * Reads an interface description body and scans its options for the time stamp resolution, which
 * packet parsing later divides by. Without a usable option the default of a million ticks stays.
 */
#include "pcap/capture/pcapng_section.hpp"

#include <limits>

namespace korvane::pcap::pcapng_section {
namespace {

constexpr std::uint16_t kEndOfOptions = 0;
constexpr std::uint16_t kTsresol = 9;

}  // namespace

// The top bit picks base 2 or 10 and the low seven bits the power: 6 gives 1,000,000 and 0x8A
// gives 1024. The result is never 0.
Uint128 resolution_of(std::uint8_t tsresol) {
  const unsigned exponent = tsresol & 0x7F;
  const Uint128 base = (tsresol & 0x80) ? 2 : 10;
  constexpr Uint128 kMax = std::numeric_limits<Uint128>::max();
  Uint128 units = 1;
  for (unsigned i = 0; i < exponent; ++i) {
    if (units > kMax / base) return kMax;
    units *= base;
  }
  return units;
}

CaptureResult<PcapngInterface> parse_interface(ByteOrder order, Bytes body) {
  if (body.size() <= 7) return malformed("truncated pcapng interface description block");
  PcapngInterface interface;
  interface.link_type = read_u16(body, 0, order);
  interface.snaplen = read_u32(body, 4, order);
  if (body.size() < 12) return interface;

  std::uint64_t pos = 8;
  // Padding can carry pos past the end, so it is compared before the unsigned subtraction, which
  // would otherwise wrap.
  while (pos <= body.size() && body.size() - pos >= 4) {
    const std::size_t at = static_cast<std::size_t>(pos);
    const std::uint16_t code = read_u16(body, at, order);
    const std::uint64_t length = read_u16(body, at + 2, order);
    if (code == kEndOfOptions || length > body.size() - pos - 4) break;
    if (code == kTsresol && length == 1) {
      interface.ticks_per_second = resolution_of(body[at + 4]);
      break;
    }
    pos += 4 + ((length + 3) & ~std::uint64_t{3});
  }
  return interface;
}

}  // namespace korvane::pcap::pcapng_section
