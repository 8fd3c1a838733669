/*
 * Works out from the first bytes of a buffer whether an interleaved data frame or an RTSP message
 * starts there, and how long it is in total. A leading '$' means a binary frame with its length in
 * a fixed head; otherwise the end of the header block is searched and Content-Length added. Too
 * few bytes give an incomplete head, not an error. Nothing is consumed, and the total may exceed
 * what the buffer holds so far.
 */
#include "transport/classify.hpp"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/ascii.hpp"
#include "common/decimal.hpp"
#include "common/network_order.hpp"
#include "common/unicode_whitespace.hpp"
#include "common/utf8.hpp"
#include "message/header_list.hpp"

namespace korvane::rtsp::transport {
namespace {

using korvane::common::trim_unicode_whitespace;

// A view without a copy, so the bytes must outlive it.
std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Length of the header block including its terminator, if the terminator is present.
std::optional<std::size_t> header_length(std::string_view bytes) {
  const auto end = message::find_head_end(bytes);
  if (!end) return std::nullopt;
  return end->head_length + end->terminator_length;
}

bool all_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Gives 0 when the header is absent. Repeats are accepted if their values agree, so "5" and "05"
// pass together. A start line needs no special case, as its text before a colon does not match the
// name.
Result<std::uint64_t> content_length(std::span<const std::uint8_t> header) {
  const std::string text = korvane::common::decode_utf8_lossy(header);
  std::optional<std::uint64_t> found;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;

    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const auto name = trim_unicode_whitespace(line.substr(0, colon));
    if (!korvane::common::ascii_iequals(name, "content-length")) continue;

    const auto value = trim_unicode_whitespace(line.substr(colon + 1));
    // Refuses "+5", "-1" and an empty value first, so a failed parse below means a number beyond
    // 64 bits, such as 18446744073709551616.
    if (!all_ascii_digits(value)) return fail("invalid RTSP Content-Length");
    const auto length = common::parse_unsigned<std::uint64_t>(value);
    if (!length) return fail("RTSP Content-Length overflow");
    if (found && *found != *length) return fail("conflicting RTSP Content-Length headers");
    found = *length;
  }
  return found.value_or(0);
}

Result<FrameHead> classify_frame(std::span<const std::uint8_t> bytes, std::uint64_t max_body_len) {
  if (bytes.empty()) return FrameHead{IncompleteHead{}};

  if (bytes[0] == '$') {
    if (bytes.size() < 4) return FrameHead{IncompleteHead{}};
    // Bytes 2 and 3 hold the length: 0x05DC is 1500, for a total of 1504. The body limit is not
    // applied here, as 16 bits cap the total at 65539.
    const std::uint64_t payload_length = common::read_be16(bytes, 2);
    return FrameHead{InterleavedHead{.total_length = 4 + payload_length, .channel = bytes[1]}};
  }

  const auto header_len = header_length(as_chars(bytes));
  if (!header_len) {
    // Waiting stops once the buffer reaches the limit, so a peer that sends no terminator cannot
    // make it grow without end.
    if (bytes.size() < kMaxHeaderBytes) return FrameHead{IncompleteHead{}};
    return fail("RTSP header exceeded 64KiB");
  }
  // Needed as well, because one large read may bring a terminator that lies past the limit.
  if (*header_len > kMaxHeaderBytes) return fail("RTSP header exceeded 64KiB");

  const auto body_len = content_length(bytes.first(*header_len));
  if (!body_len.ok()) return body_len.error();
  if (*body_len > max_body_len) {
    return fail("RTSP body length " + std::to_string(*body_len) + " exceeds configured limit " +
                std::to_string(max_body_len));
  }
  // Tested by subtraction because the sum itself would wrap. The limit above does not rule this
  // out when it is set close to the 64-bit maximum.
  if (*body_len > std::numeric_limits<std::uint64_t>::max() - *header_len) {
    return fail("RTSP message length overflow");
  }
  return FrameHead{MessageHead{.total_length = *header_len + *body_len}};
}

}  // namespace korvane::rtsp::transport
