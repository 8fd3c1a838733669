#pragma once
// The height, value font size and corner radius of the entry fields (text field, search field,
// select) by size variant and density, and the width rule they share.
#include <optional>

#include "components/button/metrics.hpp"

namespace korvane::orvex {

struct FieldMetrics {
  float height = 28.0f;
  float font_size = 13.0f;
  float corner_radius = 5.0f;
  friend bool operator==(const FieldMetrics&, const FieldMetrics&) = default;
};

namespace field {
// Default follows the density: comfortable as medium, compact as small.
FieldMetrics metrics(SizeVariant size, bool comfortable);
// The width of a field: the desired width (absent: `fallback`), at least `minimum` or the limit
// when that is smaller, at most the limit (the available width, or the desired width itself
// when the region is unbounded); 240 when neither is finite.
float width(std::optional<float> desired, float fallback, float minimum, float available);
}  // namespace field

}  // namespace korvane::orvex
