#pragma once
// Texts assembled at compile time into fixed storage. Tables of them are constant data with
// no destructor, so code that may still run while the process exits (a detached worker)
// can read them at any moment.
#include <array>
#include <cstddef>
#include <string_view>

namespace korvane::common {

template <std::size_t Capacity>
class StaticText {
 public:
  // Writing past the capacity stops the compile-time evaluation with an error.
  constexpr StaticText& operator+=(std::string_view part) {
    for (const char c : part) chars_[size_++] = c;
    return *this;
  }

  constexpr StaticText& append_decimal(unsigned value) {
    char digits[10] = {};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) chars_[size_++] = digits[--count];
    return *this;
  }

  constexpr std::string_view view() const { return {chars_.data(), size_}; }
  constexpr operator std::string_view() const { return view(); }

 private:
  std::array<char, Capacity> chars_{};
  std::size_t size_ = 0;
};

}  // namespace korvane::common
