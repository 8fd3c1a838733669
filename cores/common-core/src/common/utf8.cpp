/*
 * Turns arbitrary bytes into valid UTF-8, checks validity and encodes single code points. Decoding
 * and checking share one sequence reader, which gives the length of a valid sequence or else the
 * number of bytes to replace, so the two agree on what is valid.
 */
#include "common/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace korvane::common {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at `i`, or 0 with `invalid_len` set to the
// length of the maximal subpart that must be replaced by one U+FFFD.
std::size_t valid_sequence_length(std::string_view s, std::size_t i, std::size_t& invalid_len) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  invalid_len = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  // Only the second byte can have a narrower range than 0x80 to 0xBF. The raised minimum after
  // 0xE0 and 0xF0 refuses overlong forms, the lowered maximum after 0xED refuses surrogates, and
  // after 0xF4 it refuses values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 upwards cannot start a sequence; each is replaced
    // alone, as `invalid_len` is still 1.
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      invalid_len = k;
      return 0;
    }
    const unsigned char b = byte(i + k);
    const unsigned char min = (k == 1) ? lo : 0x80;
    const unsigned char max = (k == 1) ? hi : 0xBF;
    if (b < min || b > max) {
      // The byte that failed is left out, since it may start a sequence of its own: in E2 82 41, k
      // is 2, so two bytes are replaced and the "A" is kept.
      invalid_len = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Valid text is copied in runs; only an invalid subpart interrupts a run.
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII, the bulk of any RTSP message, is passed eight bytes at a time.
    while (i + 8 <= bytes.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      // The mask tests the top bit of all eight bytes, so byte order does not matter. On a hit `i`
      // stays put, and the ASCII bytes before the other one are passed singly below.
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= bytes.size()) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t invalid_len = 0;
    const std::size_t len = valid_sequence_length(bytes, i, invalid_len);
    if (len > 0) {
      i += len;
      continue;
    }
    // A replacement takes three bytes and may stand for one, so the output can outgrow the
    // reserved size.
    out.append(bytes.substr(run_start, i - run_start)).append(kReplacement);
    i += invalid_len;
    run_start = i;
  }
  out.append(bytes.substr(run_start));
  return out;
}

std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes) {
  return decode_utf8_lossy(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t invalid_len = 0;
    const std::size_t len = valid_sequence_length(bytes, i, invalid_len);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // For U+20AC the three shifts leave 0x2, 0x02 and 0x2C, giving E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace korvane::common
