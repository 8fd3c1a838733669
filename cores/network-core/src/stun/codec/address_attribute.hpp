#pragma once
// MAPPED-ADDRESS and XOR-MAPPED-ADDRESS values (RFC 5389, sections 15.1 and 15.2).
#include <optional>
#include <span>
#include <vector>

#include <asio/ip/udp.hpp>

#include "stun/codec/message.hpp"

namespace korvane::network::stun {

// None unless the value is family 0x01 with 8 bytes or family 0x02 with 20 bytes.
std::optional<asio::ip::udp::endpoint> decode_mapped_address(std::span<const std::uint8_t> value);
std::optional<asio::ip::udp::endpoint> decode_xor_mapped_address(std::span<const std::uint8_t> value,
                                                                 const TransactionId& transaction_id);

std::vector<std::uint8_t> encode_mapped_address(const asio::ip::udp::endpoint& endpoint);
std::vector<std::uint8_t> encode_xor_mapped_address(const asio::ip::udp::endpoint& endpoint,
                                                    const TransactionId& transaction_id);

}  // namespace korvane::network::stun
