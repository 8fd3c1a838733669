/*
 * Serialises STUN messages to bytes and parses them back, with all integers in network byte order.
 * Encoding sums the padded attribute sizes first, because the header carries the body length ahead
 * of the body. Decoding checks the header, then walks the attributes within the declared length
 * and gives up on the whole message at the first one that does not fit.
 */
#include "stun/codec/message.hpp"

#include <algorithm>

#include "common/network_order.hpp"

namespace korvane::network::stun {
namespace {

// Rounds up to a multiple of four: 0 stays 0, 5 becomes 8 and 8 stays 8.
std::size_t padded(std::size_t length) { return (length + 3) / 4 * 4; }

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::vector<std::uint8_t> encode(const Message& message) {
  std::size_t body_length = 0;
  for (const auto& attribute : message.attributes) body_length += 4 + padded(attribute.value.size());

  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + body_length);
  put_u16(out, message.type);
  put_u16(out, static_cast<std::uint32_t>(body_length));
  put_u16(out, kMagicCookie >> 16);
  put_u16(out, kMagicCookie & 0xFFFF);
  out.insert(out.end(), message.transaction_id.begin(), message.transaction_id.end());
  for (const auto& attribute : message.attributes) {
    put_u16(out, attribute.type);
    // The attribute carries its unpadded length, whereas the header length counts the padding too.
    // The decoder needs the unpadded one to drop the filler from the value.
    put_u16(out, static_cast<std::uint32_t>(attribute.value.size()));
    out.insert(out.end(), attribute.value.begin(), attribute.value.end());
    out.resize(out.size() + padded(attribute.value.size()) - attribute.value.size(), 0);
  }
  return out;
}

std::optional<Message> decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const std::uint16_t type = common::read_be16(bytes, 0);
  const std::size_t length = common::read_be16(bytes, 2);
  if ((type & 0xC000) != 0 || common::read_be32(bytes, 4) != kMagicCookie) return std::nullopt;
  // The declared length leaves out the 20-byte header, hence the addition.
  if (length % 4 != 0 || kHeaderBytes + length > bytes.size()) return std::nullopt;

  Message message;
  message.type = type;
  std::copy(bytes.begin() + 8, bytes.begin() + kHeaderBytes, message.transaction_id.begin());

  const auto body = bytes.subspan(kHeaderBytes, length);
  std::size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 4) return std::nullopt;
    Attribute attribute;
    attribute.type = common::read_be16(body, at);
    const std::size_t value_length = common::read_be16(body, at + 2);
    at += 4;
    // The offset never exceeds the body size here, so the subtraction cannot wrap. A value of 5
    // bytes needs 8 left in the body, as its padding must be present too.
    if (padded(value_length) > body.size() - at) return std::nullopt;
    attribute.value.assign(body.begin() + at, body.begin() + at + value_length);
    at += padded(value_length);
    message.attributes.push_back(std::move(attribute));
  }
  return message;
}

}  // namespace korvane::network::stun
