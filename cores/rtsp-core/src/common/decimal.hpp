#pragma once
// The one place numbers become fixed-decimal text.
#include <string>

namespace korvane::decimal {

// Fixed decimals, ties to even on the exact binary value (what printf's "%.*f" does).
std::string fixed(double value, int decimals);

// Fixed decimals, a tie rounded away from zero, for the texts that ask for it.
std::string fixed_half_away(double value, int decimals);

}  // namespace korvane::decimal
