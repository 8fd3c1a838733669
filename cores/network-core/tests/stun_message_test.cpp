/*
 * Checks the STUN message codec and the address attribute codec against bytes written out by hand.
 * Encoded output is compared with those bytes, and malformed variants must decode to nothing.
 * Address values are checked against known examples first and then by round trips, because a round
 * trip alone would miss an error made the same way in both directions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stun/codec/address_attribute.hpp"
#include "stun/codec/message.hpp"

namespace korvane::network::stun {
namespace {

using Bytes = std::vector<std::uint8_t>;
using asio::ip::udp;

const TransactionId kId{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Writes the header byte by byte without using the encoder. The length is taken as given and not
// compared with any body, so a test can declare one that does not match.
Bytes header(std::uint16_t type, std::uint16_t length, std::uint32_t cookie = kMagicCookie) {
  Bytes out{static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(cookie >> 24), static_cast<std::uint8_t>(cookie >> 16),
            static_cast<std::uint8_t>(cookie >> 8), static_cast<std::uint8_t>(cookie)};
  for (const std::uint8_t byte : kId) out.push_back(byte);
  return out;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StunMessage, EncodesHeaderAndPaddedAttributes) {
  // The body length is 12: 4 + 3 bytes padded to 4 for the first attribute, and 4 + 0 for the
  // empty one.
  const Message message{kBindingSuccessResponse, kId, {{0x8022, {'a', 'b', 'c'}}, {0x0001, {}}}};
  const Bytes expected = concat(header(0x0101, 12), {0x80, 0x22, 0x00, 0x03, 'a', 'b', 'c', 0x00,
                                                     0x00, 0x01, 0x00, 0x00});
  EXPECT_EQ(encode(message), expected);
  // Equality also shows that the padding byte does not end up in the three-byte value.
  EXPECT_EQ(decode(expected), message);
  EXPECT_EQ(encode(Message{kBindingRequest, kId, {}}), header(0x0001, 0));
}

TEST(StunMessage, DecodeRefusesMalformedHeadersAndAttributes) {
  struct Case {
    std::string name;
    Bytes bytes;
  };
  // Most cases break one rule in otherwise plausible input. A length of 8 with only 4 body bytes
  // needs 28 of 24 bytes. The cut attribute declares 8 value bytes with none left, and the last
  // case declares 5, padded to 8, with 4 left.
  const Case cases[] = {
      {"shorter than a header", Bytes(19, 0)},
      {"wrong magic cookie", header(0x0101, 0, 0x2112A443)},
      {"top bits set", header(0xC101, 0)},
      {"length not a multiple of four", concat(header(0x0101, 2), {0, 0})},
      {"length beyond the datagram", concat(header(0x0101, 8), {0x00, 0x01, 0x00, 0x00})},
      {"attribute header cut", concat(header(0x0101, 4), {0x00, 0x01, 0x00, 0x08})},
      {"attribute value beyond the message", concat(header(0x0101, 8), {0x00, 0x01, 0x00, 0x08, 1, 2, 3, 4})},
      {"padding beyond the message", concat(header(0x0101, 8), {0x00, 0x01, 0x00, 0x05, 1, 2, 3, 4})},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), std::nullopt) << c.name;
}

TEST(StunMessage, BytesAfterTheDeclaredLengthAreNotRead) {
  // The two extra bytes are too few for an attribute header, so decoding would fail if the walk
  // went past the declared four bytes.
  const auto message = decode(concat(header(0x0101, 4), {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF}));
  ASSERT_TRUE(message.has_value());
  ASSERT_EQ(message->attributes.size(), 1u);
  EXPECT_EQ(message->attributes[0].type, 0x0001);
}

TEST(StunAddressAttribute, XorMappedAddressFromTheRfcExample) {
  // RFC 5769 section 2.2: 192.0.2.1 port 32853 for transaction b7e7a701bc34d686fa87dfae.
  const TransactionId id{0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86, 0xfa, 0x87, 0xdf, 0xae};
  // Under the cookie 21 12 a4 42, a1 47 gives 80 55, port 32853, and e1 12 a6 43 gives c0 00 02
  // 01, which is 192.0.2.1.
  const Bytes value{0x00, 0x01, 0xa1, 0x47, 0xe1, 0x12, 0xa6, 0x43};
  EXPECT_EQ(decode_xor_mapped_address(value, id), udp::endpoint(asio::ip::make_address("192.0.2.1"), 32853));
  // RFC 5769 section 2.3: 2001:db8:1234:5678:11:2233:4455:6677 port 32853.
  const Bytes value6{0x00, 0x02, 0xa1, 0x47, 0x01, 0x13, 0xa9, 0xfa, 0xa5, 0xd3, 0xf1, 0x79,
                     0xbc, 0x25, 0xf4, 0xb5, 0xbe, 0xd2, 0xb9, 0xd9};
  // The IPv6 case also exercises the id part of the mask: the fifth address byte is a5 ^ b7 = 12.
  EXPECT_EQ(decode_xor_mapped_address(value6, id),
            udp::endpoint(asio::ip::make_address("2001:db8:1234:5678:11:2233:4455:6677"), 32853));
}

TEST(StunAddressAttribute, RoundTripsAndRefusesBadValues) {
  // One IPv4 and two IPv6 addresses cover both value sizes. As ::1 is nearly all zeros, its masked
  // bytes are almost the mask itself.
  for (const char* text : {"203.0.113.9", "::1", "2001:db8::7"}) {
    const udp::endpoint endpoint(asio::ip::make_address(text), 40000);
    EXPECT_EQ(decode_mapped_address(encode_mapped_address(endpoint)), endpoint) << text;
    EXPECT_EQ(decode_xor_mapped_address(encode_xor_mapped_address(endpoint, kId), kId), endpoint) << text;
  }
  const Bytes bad[] = {
      {0x00, 0x01, 0x00, 0x50},                          // no address
      {0x00, 0x03, 0x00, 0x50, 1, 2, 3, 4},              // unknown family
      {0x00, 0x01, 0x00, 0x50, 1, 2, 3, 4, 5, 6, 7, 8},  // IPv4 with 8 address bytes
      {0x00, 0x02, 0x00, 0x50, 1, 2, 3, 4},              // IPv6 with 4 address bytes
  };
  // Family and size are judged on unmasked data, so both decoders must refuse the same values.
  for (const auto& value : bad) {
    EXPECT_EQ(decode_mapped_address(value), std::nullopt);
    EXPECT_EQ(decode_xor_mapped_address(value, kId), std::nullopt);
  }
}

}  // namespace
}  // namespace korvane::network::stun
