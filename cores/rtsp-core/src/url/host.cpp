/*
 * Turns the host text of a URL into its serialised form or an error. Bracketed text is read as
 * IPv6 into eight 16-bit pieces and written back shortened; an opaque host is only checked and
 * percent-encoded. Other text is percent-decoded, lowercased and checked as a domain, then read as
 * IPv4 if its last label looks numeric. That order matters, because the numeric test has to see
 * the decoded text. The helpers share no state.
 */
#include "url/host.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/ascii.hpp"
#include "url/percent_encoding.hpp"

namespace korvane::url {
namespace {

constexpr const char* kInvalidIpv4 = "invalid IPv4 address";
constexpr const char* kInvalidIpv6 = "invalid IPv6 address";
constexpr const char* kInvalidDomainCharacter = "invalid domain character";
constexpr const char* kInvalidIdn = "invalid international domain name";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(char c) {
  const auto b = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || b < 0x20 || c == '%' || b == 0x7F;
}

// Empty parts are kept, so "a..b" gives "a", "" and "b". Even empty input yields one part, which
// is why callers can use back() without a check.
std::vector<std::string_view> split_on_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// --- IPv6 -----------------------------------------------------------------------------

using Ipv6 = std::array<std::uint16_t, 8>;

std::optional<Ipv6> parse_ipv6(std::string_view input) {
  Ipv6 address{};
  int piece_index = 0;
  // Piece index reached just after "::", unset while none was seen. It refuses a second "::" and
  // later tells which pieces have to move to the end.
  std::optional<int> compress;
  std::size_t p = 0;
  // Past the end this gives NUL, so looking one character ahead needs no bounds test.
  const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto at_end = [&] { return p >= input.size(); };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece_index;
  }
  while (!at_end()) {
    if (piece_index == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && !at_end() && is_hex_digit(at(p))) {
      value = value * 16 + static_cast<unsigned>(hex_value(at(p)));
      ++p;
      ++length;
    }
    if (!at_end() && at(p) == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hexadecimal are really the first decimal number of a dotted tail,
      // so go back and read them again.
      p -= static_cast<std::size_t>(length);
      // The dotted tail fills two pieces, so it can start at piece 6 at the latest.
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (!at_end()) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (at_end() || !is_digit(at(p))) return std::nullopt;
        while (!at_end() && is_digit(at(p))) {
          const unsigned number = static_cast<unsigned>(at(p) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            // A digit after a leading zero is refused: 0 is accepted, 01 is not.
            return std::nullopt;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two decimal numbers share one piece: 1.2 becomes 1 * 256 + 2 = 0x0102. The index
        // therefore moves on only after the second and fourth number.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (!at_end() && at(p) == ':') {
      ++p;
      // A single colon has to be followed by another piece, so "1:" fails here.
      if (at_end()) return std::nullopt;
    } else if (!at_end()) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    // Pieces read after "::" sit too far left and are swapped to the end, last one first. For
    // "::1", compress is 1 and piece_index is 2, so one swap moves the 1 from address[1] to
    // address[7] and leaves zeros between.
    int swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // Without "::" exactly eight pieces are needed.
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6& address) {
  // The first longest run of two or more zero pieces is written as "::".
  int compress = -1;
  int best_length = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_length = j - i;
      compress = i;
    }
    i = j;
  }
  std::string out = "[";
  bool ignore_zero = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // A preceding piece has already written its own colon, so one more completes the "::"; only
      // a run at the very start writes both. Pieces 1,0,0,0,0,0,0,2 give "[1::2]".
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    char piece[8];
    std::snprintf(piece, sizeof piece, "%x", address[i]);
    out += piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// --- IPv4 -----------------------------------------------------------------------------

// Numbers above 2^32 only need to be known as too large, so they saturate.
constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 40;

// The prefix selects the radix: "0x7f" is 127, "010" is 8, and "08" fails because 8 is no octal
// digit. A bare "0x" has no digits left after its prefix and counts as 0.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    unsigned digit;
    if (radix == 16 && is_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = std::min(value * radix + digit, kTooLarge);
  }
  return value;
}

bool ends_in_a_number(std::string_view input) {
  auto parts = split_on_dots(input);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    // One trailing dot is ignored, so "1.2.3.4." is still treated as an address.
    parts.pop_back();
  }
  const auto last = parts.back();
  // Digits alone are enough, even where they form no valid number. "09" is bad octal, yet it sends
  // the host to parse_ipv4, which refuses it, instead of letting it pass as a domain.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

Result<std::string> parse_ipv4(std::string_view input) {
  auto parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail(kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n) return fail(kInvalidIpv4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return fail(kInvalidIpv4);
  }
  // The last number fills all the bytes the earlier ones leave over. "127.1" has two numbers, so
  // the limit is 1 << 24 and the sum is 1 + (127 << 24), written as 127.0.0.1.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return fail(kInvalidIpv4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  char out[16];
  std::snprintf(out, sizeof out, "%u.%u.%u.%u", static_cast<unsigned>((address >> 24) & 0xFF),
                static_cast<unsigned>((address >> 16) & 0xFF), static_cast<unsigned>((address >> 8) & 0xFF),
                static_cast<unsigned>(address & 0xFF));
  return std::string(out);
}

// --- Domains --------------------------------------------------------------------------

// Decodes the Punycode part of an "xn--" label (RFC 3492). Without the Unicode tables
// the decoded label cannot be fully validated; controls and surrogates are refused.
bool punycode_label_is_valid(std::string_view encoded) {
  if (encoded.empty()) return false;
  constexpr std::uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
  constexpr std::uint64_t max_value = 0x7FFFFFFF;
  const auto hyphen = encoded.rfind('-');
  // Characters before the last hyphen are literal, so only their number is needed; the decoded
  // text itself is never built.
  std::uint64_t count = hyphen == std::string_view::npos ? 0 : hyphen;
  std::size_t pos = hyphen == std::string_view::npos ? 0 : hyphen + 1;
  std::uint64_t n = 128, i = 0, bias = 72;
  bool first = true;
  while (pos < encoded.size()) {
    const std::uint64_t old_i = i;
    std::uint64_t w = 1;
    for (std::uint64_t k = base;; k += base) {
      if (pos >= encoded.size()) return false;
      const char c = encoded[pos++];
      std::uint64_t digit;
      if (is_digit(c)) {
        digit = static_cast<std::uint64_t>(c - '0') + 26;
      } else if (c >= 'a' && c <= 'z') {
        digit = static_cast<std::uint64_t>(c - 'a');
      } else {
        return false;
      }
      i += digit * w;
      // Keeping i and w below 2^31 means that digit * w, with a digit of at most 35, cannot
      // overflow 64 bits.
      if (i > max_value) return false;
      const std::uint64_t t = k <= bias ? tmin : (k >= bias + tmax ? tmax : k - bias);
      if (digit < t) break;
      w *= base - t;
      if (w > max_value) return false;
    }
    ++count;
    std::uint64_t delta = first ? (i - old_i) / damp : (i - old_i) / 2;
    first = false;
    delta += delta / count;
    std::uint64_t k = 0;
    while (delta > ((base - tmin) * tmax) / 2) {
      delta /= base - tmin;
      k += base;
    }
    bias = k + (base - tmin + 1) * delta / (delta + skew);
    // i carries both the code point step and the insert position. For "mnchen-3ya" the digits 29,
    // 24 and 0 give i = 29 + 24 * 35 = 869 and count is 7, so n becomes 128 + 124 = 0xFC and the
    // position is 869 % 7 = 1.
    n += i / count;
    i %= count;
    if (n > 0x10FFFF || n < 0xA0 || (n >= 0xD800 && n <= 0xDFFF)) return false;
    ++i;
  }
  return true;
}

Result<std::string> domain_to_ascii(std::string_view domain) {
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return fail(kInvalidIdn);
  }
  // Lowercasing comes first because the "xn--" comparison is exact and the Punycode decoder
  // accepts only a-z and digits.
  std::string ascii = common::ascii_lowercase(domain);
  for (auto label : split_on_dots(ascii)) {
    if (label.substr(0, 4) == "xn--" && !punycode_label_is_valid(label.substr(4))) return fail(kInvalidIdn);
  }
  if (ascii.empty()) return fail(kInvalidIdn);
  for (char c : ascii) {
    // The caller has already percent-decoded the text, so a "%2F" in the URL shows up here as '/'
    // and is refused.
    if (is_forbidden_domain_code_point(c)) return fail(kInvalidDomainCharacter);
  }
  return ascii;
}

}  // namespace

Result<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    // A lone "[" fails here, since its last character is not ']'. The shortest text to get past is
    // "[]", which keeps size() - 2 from wrapping.
    if (input.back() != ']') return fail(kInvalidIpv6);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail(kInvalidIpv6);
    return serialize_ipv6(*address);
  }
  // Opaque hosts are not decoded, lowercased or tried as IPv4, so letter case survives and "127.1"
  // is not expanded.
  if (is_opaque) {
    for (char c : input) {
      if (is_forbidden_host_code_point(c)) return fail(kInvalidDomainCharacter);
    }
    return percent_encode(input, EncodeSet::c0_control);
  }
  auto ascii = domain_to_ascii(percent_decode_bytes(input));
  if (!ascii.ok()) return ascii;
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

}  // namespace korvane::url
