#pragma once
// The UI's Inter faces: static instances of Inter 4.0 at optical size 14, made from the
// variable font at set-up (Dear ImGui cannot set variation axes itself).
#include <cstdint>
#include <span>

namespace korvane::orvex::fonts {

enum class InterWeight : std::uint16_t {
  Regular = 400,   // body text
  Medium = 500,    // buttons
  SemiBold = 600,  // headings and emphasis
};

std::span<const std::uint8_t> inter_instance(InterWeight weight);

}  // namespace korvane::orvex::fonts
