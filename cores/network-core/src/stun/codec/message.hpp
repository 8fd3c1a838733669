#pragma once
// STUN messages (RFC 5389, section 6): the 20-byte header and a list of TLV attributes.
// Attribute values are kept raw; the address attributes have their own helpers.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane::network::stun {

inline constexpr std::uint32_t kMagicCookie = 0x2112A442;
inline constexpr std::size_t kHeaderBytes = 20;

inline constexpr std::uint16_t kBindingRequest = 0x0001;
inline constexpr std::uint16_t kBindingSuccessResponse = 0x0101;
inline constexpr std::uint16_t kBindingErrorResponse = 0x0111;

inline constexpr std::uint16_t kAttributeMappedAddress = 0x0001;
inline constexpr std::uint16_t kAttributeXorMappedAddress = 0x0020;

using TransactionId = std::array<std::uint8_t, 12>;

struct Attribute {
  std::uint16_t type = 0;
  std::vector<std::uint8_t> value;

  bool operator==(const Attribute&) const = default;
};

struct Message {
  std::uint16_t type = 0;  // method and class bits as sent
  TransactionId transaction_id{};
  std::vector<Attribute> attributes;

  bool operator==(const Message&) const = default;
};

// Header, then each attribute padded to a multiple of four bytes with zeros.
std::vector<std::uint8_t> encode(const Message& message);

// None unless the bytes start with a STUN header (top two bits zero, the magic cookie,
// a length that is a multiple of four and that the bytes cover) followed by attributes
// that exactly fill that length. Bytes after the declared length are not read.
std::optional<Message> decode(std::span<const std::uint8_t> bytes);

}  // namespace korvane::network::stun
