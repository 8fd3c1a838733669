// Decoding any datagram is safe, a decoded message survives encoding and decoding again,
// and the answer parser accepts nothing that does not decode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "stun/client/query.hpp"
#include "stun/codec/message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace stun = korvane::network::stun;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto message = stun::decode(bytes);
  stun::TransactionId id{};
  if (size >= 20) std::copy(data + 8, data + 20, id.begin());
  const auto mapped = korvane::network::stun::parse_binding_response(bytes, id);
  if (mapped && !message) std::abort();
  if (message) {
    const std::vector<std::uint8_t> again = stun::encode(*message);
    if (stun::decode(again) != message) std::abort();
  }
  return 0;
}
