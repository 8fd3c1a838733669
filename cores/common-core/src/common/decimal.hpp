#pragma once
// The one place numbers become fixed-decimal text, and decimal text becomes whole numbers.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::common {

// Fixed decimals, ties to even on the exact binary value (what printf's "%.*f" does).
std::string fixed(double value, int decimals);

// Fixed decimals, a tie rounded away from zero, for the texts that ask for it.
std::string fixed_half_away(double value, int decimals);

enum class PlusSign { refused, allowed };

// A whole number written in ASCII digits alone (a leading "+" where allowed) that fits
// `Unsigned`; none for anything else: an empty text, blanks, a "-", a value too large.
template <typename Unsigned>
std::optional<Unsigned> parse_unsigned(std::string_view text, PlusSign plus = PlusSign::refused) {
  if (plus == PlusSign::allowed && !text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars takes no sign for an unsigned type, so "+1" and "-1" fail here as they should.
  Unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace korvane::common
