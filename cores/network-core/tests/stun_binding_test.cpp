/*
 * Checks how Binding requests are built and how responses are turned into a mapped address.
 * Responses are assembled as messages and encoded to bytes before parsing, so the cases pass
 * through the wire format as well. All of them are parsed against one fixed transaction id, and
 * the two sample endpoints differ so that a result reveals which attribute supplied it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stun/client/query.hpp"
#include "stun/codec/address_attribute.hpp"

namespace korvane::network::stun {
namespace {

using Bytes = std::vector<std::uint8_t>;
using asio::ip::udp;

const stun::TransactionId kId{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xAA, 0xBB};
const udp::endpoint kXorMapped(asio::ip::make_address("198.51.100.7"), 50000);
const udp::endpoint kPlainMapped(asio::ip::make_address("203.0.113.20"), 60000);

stun::Attribute xor_mapped(const udp::endpoint& endpoint = kXorMapped) {
  return {stun::kAttributeXorMappedAddress, stun::encode_xor_mapped_address(endpoint, kId)};
}
stun::Attribute plain_mapped(const udp::endpoint& endpoint = kPlainMapped) {
  return {stun::kAttributeMappedAddress, stun::encode_mapped_address(endpoint)};
}

TEST(StunBindingRequest, TwentyBytesWithAFreshTransactionId) {
  const auto first = build_binding_request();
  const auto second = build_binding_request();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  ASSERT_EQ(first->bytes.size(), 20u);
  // Type 0x0001, body length 0 and the magic cookie; the remaining twelve bytes are the
  // transaction id.
  EXPECT_EQ(Bytes(first->bytes.begin(), first->bytes.begin() + 8),
            (Bytes{0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42}));
  EXPECT_EQ(Bytes(first->bytes.begin() + 8, first->bytes.end()),
            Bytes(first->transaction_id.begin(), first->transaction_id.end()));
  // A repeated id would let a response to one request match another.
  EXPECT_NE(first->transaction_id, second->transaction_id);
}

TEST(StunBindingResponse, AcceptsOnlyASuccessToOurTransaction) {
  stun::TransactionId other_id = kId;
  // Flipping a single bit of the last byte shows that the id is compared to its end.
  other_id[11] ^= 0x01;
  const udp::endpoint v6_mapped(asio::ip::make_address("2001:db8::5"), 3478);
  const stun::Attribute v6_xor{stun::kAttributeXorMappedAddress, stun::encode_xor_mapped_address(v6_mapped, kId)};
  // Three bytes are fewer than the four needed for family and port, so the address decoder yields
  // nothing.
  const stun::Attribute broken_xor{stun::kAttributeXorMappedAddress, {0x00, 0x01, 0x00}};
  struct Case {
    std::string name;
    stun::Message message;
    std::optional<udp::endpoint> mapped;
  };
  // The error, request and foreign-transaction cases all carry a readable address, so only the
  // type or id can be what rules them out. The foreign-transaction case includes a plain
  // attribute, which decodes without any id.
  const Case cases[] = {
      {"both attributes: the XOR one wins", {stun::kBindingSuccessResponse, kId, {plain_mapped(), xor_mapped()}},
       kXorMapped},
      {"only MAPPED-ADDRESS", {stun::kBindingSuccessResponse, kId, {plain_mapped()}}, kPlainMapped},
      {"IPv6 XOR-MAPPED-ADDRESS", {stun::kBindingSuccessResponse, kId, {v6_xor}}, v6_mapped},
      {"invalid XOR value falls back to MAPPED-ADDRESS",
       {stun::kBindingSuccessResponse, kId, {broken_xor, plain_mapped()}}, kPlainMapped},
      {"no address attribute", {stun::kBindingSuccessResponse, kId, {{0x8022, {'x'}}}}, std::nullopt},
      {"error response", {stun::kBindingErrorResponse, kId, {xor_mapped()}}, std::nullopt},
      {"a request", {stun::kBindingRequest, kId, {xor_mapped()}}, std::nullopt},
      {"other transaction", {stun::kBindingSuccessResponse, other_id, {xor_mapped(), plain_mapped()}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_binding_response(stun::encode(c.message), kId), c.mapped) << c.name;
  }
  // Two bytes cannot hold the 20-byte header, so this input fails before type or id matter.
  EXPECT_EQ(parse_binding_response(Bytes{0x01, 0x01}, kId), std::nullopt);
}

}  // namespace
}  // namespace korvane::network::stun
