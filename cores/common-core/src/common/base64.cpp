/*
 * Turns bytes into Base64 text and back. Both decoders first settle the question of '=' and then
 * hand the bare symbols to decode_symbols, which looks each one up in a table built at compile
 * time from the encoder's alphabet. Failures come back as a Result with a message, not as
 * exceptions.
 */
#include "common/base64.hpp"

#include <array>

namespace korvane::common {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte value to its 6-bit value, or -1 when it is not in the alphabet, '=' included. The
// index is cast to unsigned char because a plain char may be negative.
constexpr std::array<int, 256> make_table() {
  std::array<int, 256> table{};
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}
constexpr auto kTable = make_table();

Error invalid_byte(std::string_view text, std::size_t offset) {
  return fail("Invalid symbol " + std::to_string(static_cast<unsigned char>(text[offset])) +
              ", offset " + std::to_string(offset) + ".");
}

// Decodes alphabet characters only; `text` holds no padding.
Result<Bytes> decode_symbols(std::string_view text) {
  // One leftover symbol holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return fail("Invalid input length.");
  Bytes out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = kTable[static_cast<unsigned char>(text[i])];
    if (v < 0) return invalid_byte(text, i);
    // Old bits run off the top of acc harmlessly, since just the lowest `bits` bits are still to
    // be written.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // "TWE" yields two bytes and leaves two zero bits. "TWF" would yield the same two bytes but
  // leaves 01, so it is refused and each byte string keeps a single spelling.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    return fail("Invalid last symbol " +
                std::to_string(static_cast<unsigned char>(text.back())) + ", offset " +
                std::to_string(text.size() - 1) + ".");
  }
  return out;
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // The missing bytes count as zero: the single byte 0x4D gives "TQ==".
  if (rest == 1) {
    const std::uint32_t n = bytes[i] << 16;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.append("==");
  } else if (rest == 2) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::string encode(std::string_view bytes) {
  return encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<Bytes> decode_padded(std::string_view text) {
  if (text.size() % 4 != 0) return fail("Invalid input length.");
  std::size_t padding = 0;
  // Stops at two, so a third '=' stays among the symbols and is refused below. Cutting from the
  // end keeps the offsets in error messages valid for the caller's text.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  const std::string_view symbols = text.substr(0, text.size() - padding);
  // Any '=' left inside the symbols is misplaced padding.
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i] == '=') return fail("Invalid padding.");
  }
  if (padding > 0 && symbols.size() % 4 + padding != 4) return fail("Invalid padding.");
  return decode_symbols(symbols);
}

Result<Bytes> decode_unpadded(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') return fail("Invalid padding.");
  }
  return decode_symbols(text);
}

}  // namespace korvane::common
