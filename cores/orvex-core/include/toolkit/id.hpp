#pragma once
// Widget ids: 64-bit values derived deterministically from a fixed name, or from a parent id
// and a child name or index. A child id never equals its parent's.
#include <cstdint>
#include <functional>
#include <string_view>

namespace korvane::orvex {

class Id {
 public:
  constexpr Id() = default;
  static Id from_name(std::string_view name);
  static constexpr Id from_value(std::uint64_t value) { return Id(value); }

  Id with(std::string_view child_name) const;
  Id with(std::uint64_t index) const;
  Id with(std::string_view child_name, std::uint64_t index) const { return with(child_name).with(index); }
  Id with(Id other) const;

  constexpr std::uint64_t value() const { return value_; }
  constexpr bool is_none() const { return value_ == 0; }
  // ImGui keys its own state (text editors, windows) by 32-bit ids.
  std::uint32_t imgui_id() const;

  friend constexpr bool operator==(Id a, Id b) = default;
  friend constexpr auto operator<=>(Id a, Id b) = default;

 private:
  explicit constexpr Id(std::uint64_t value) : value_(value) {}
  std::uint64_t value_ = 0;
};

}  // namespace korvane::orvex

template <>
struct std::hash<korvane::orvex::Id> {
  std::size_t operator()(korvane::orvex::Id id) const noexcept { return std::size_t(id.value()); }
};
