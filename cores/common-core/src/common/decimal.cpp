#include "common/decimal.hpp"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <charconv>

namespace korvane::common {

std::string fixed(double value, int decimals) {
  // to_chars rounds the exact binary value like printf's "%.*f"; the integer part of a
  // double has at most 309 digits. Short texts are written on the stack, as numbers of a
  // few digits are formatted per packet.
  constexpr int kShortDecimals = 16;
  if (decimals <= kShortDecimals) {
    char text[320 + kShortDecimals];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::max(decimals, 0));
    return std::string(text, result.ptr);
  }
  std::string out(static_cast<std::size_t>(320 + decimals), '\0');
  const auto result = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
  out.resize(static_cast<std::size_t>(result.ptr - out.data()));
  return out;
}

std::string fixed_half_away(double value, int decimals) {
  if (!std::isfinite(value)) return fixed(value, decimals);
  // A double's exact decimal expansion has at most 1074 fraction digits, so printing
  // that many more digits is exact; the first dropped digit then decides.
  const std::string exact = fixed(std::fabs(value), decimals + 1080);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
  const char next = exact[point + 1 + decimals];
  if (next >= '5') {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) digits.insert(digits.begin(), '1'); else ++digits[i];
  }
  const std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, int_len);
  if (decimals > 0) out += "." + digits.substr(int_len);
  const bool all_zero = out.find_first_not_of("0.") == std::string::npos;
  if (std::signbit(value) && !all_zero) out.insert(out.begin(), '-');
  return out;
}

}  // namespace korvane::common
