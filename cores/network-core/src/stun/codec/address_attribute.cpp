/*
 * Converts between UDP endpoints and the raw values of the two STUN address attributes. Both forms
 * share one decoder and one encoder, which XOR port and address with a 16-byte mask. The XOR form
 * builds that mask from the cookie and transaction id, while the plain form passes a zero mask
 * that leaves the bytes unchanged. A value therefore decodes correctly only with the transaction
 * id it was encoded with.
 */
#include "stun/codec/address_attribute.hpp"

#include <algorithm>
#include <array>

namespace korvane::network::stun {
namespace {

constexpr std::uint8_t kFamilyIpv4 = 0x01;
constexpr std::uint8_t kFamilyIpv6 = 0x02;
constexpr std::size_t kIpv4ValueBytes = 8;
constexpr std::size_t kIpv6ValueBytes = 20;

// The XOR mask over port and address: the magic cookie, then the transaction id.
std::array<std::uint8_t, 16> xor_mask(const TransactionId& transaction_id) {
  std::array<std::uint8_t, 16> mask{};
  mask[0] = static_cast<std::uint8_t>(kMagicCookie >> 24);
  mask[1] = static_cast<std::uint8_t>(kMagicCookie >> 16);
  mask[2] = static_cast<std::uint8_t>(kMagicCookie >> 8);
  mask[3] = static_cast<std::uint8_t>(kMagicCookie);
  // Four cookie bytes plus the twelve id bytes fill the mask exactly, enough for a 16-byte IPv6
  // address.
  std::copy(transaction_id.begin(), transaction_id.end(), mask.begin() + 4);
  return mask;
}

std::optional<asio::ip::udp::endpoint> decode_address(std::span<const std::uint8_t> value,
                                                      const std::array<std::uint8_t, 16>& mask) {
  // Covers the reads of bytes 1 to 3 below. Byte 0 is not examined.
  if (value.size() < 4) return std::nullopt;
  const std::uint8_t family = value[1];
  // The port is big-endian. Under the cookie, bytes a1 47 become 80 55, which is port 32853.
  const auto port = static_cast<unsigned short>(((value[2] ^ mask[0]) << 8) | (value[3] ^ mask[1]));
  if (family == kFamilyIpv4 && value.size() == kIpv4ValueBytes) {
    asio::ip::address_v4::bytes_type address{};
    // The mask restarts at index 0, so the address reuses the bytes that masked the port. An IPv4
    // address meets only the cookie part, and the transaction id does not affect it.
    for (std::size_t i = 0; i < address.size(); ++i) address[i] = value[4 + i] ^ mask[i];
    return asio::ip::udp::endpoint(asio::ip::address_v4(address), port);
  }
  if (family == kFamilyIpv6 && value.size() == kIpv6ValueBytes) {
    asio::ip::address_v6::bytes_type address{};
    for (std::size_t i = 0; i < address.size(); ++i) address[i] = value[4 + i] ^ mask[i];
    return asio::ip::udp::endpoint(asio::ip::address_v6(address), port);
  }
  return std::nullopt;
}

std::vector<std::uint8_t> encode_address(const asio::ip::udp::endpoint& endpoint,
                                         const std::array<std::uint8_t, 16>& mask) {
  const bool v4 = endpoint.address().is_v4();
  // The family byte is never masked, so a decoder can pick the address size before undoing the
  // XOR.
  std::vector<std::uint8_t> value{0, v4 ? kFamilyIpv4 : kFamilyIpv6,
                                  static_cast<std::uint8_t>((endpoint.port() >> 8) ^ mask[0]),
                                  static_cast<std::uint8_t>((endpoint.port() & 0xFF) ^ mask[1])};
  if (v4) {
    const auto address = endpoint.address().to_v4().to_bytes();
    for (std::size_t i = 0; i < address.size(); ++i) value.push_back(address[i] ^ mask[i]);
  } else {
    // An IPv4-mapped IPv6 address also comes here and stays a 20-byte IPv6 value.
    const auto address = endpoint.address().to_v6().to_bytes();
    for (std::size_t i = 0; i < address.size(); ++i) value.push_back(address[i] ^ mask[i]);
  }
  return value;
}

}  // namespace

std::optional<asio::ip::udp::endpoint> decode_mapped_address(std::span<const std::uint8_t> value) {
  return decode_address(value, {});
}

std::optional<asio::ip::udp::endpoint> decode_xor_mapped_address(std::span<const std::uint8_t> value,
                                                                 const TransactionId& transaction_id) {
  return decode_address(value, xor_mask(transaction_id));
}

std::vector<std::uint8_t> encode_mapped_address(const asio::ip::udp::endpoint& endpoint) {
  return encode_address(endpoint, {});
}

std::vector<std::uint8_t> encode_xor_mapped_address(const asio::ip::udp::endpoint& endpoint,
                                                    const TransactionId& transaction_id) {
  return encode_address(endpoint, xor_mask(transaction_id));
}

}  // namespace korvane::network::stun
