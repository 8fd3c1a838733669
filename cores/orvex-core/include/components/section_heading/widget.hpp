#pragma once
// A block's heading: an optional upper-case eyebrow, the title with an optional leading icon,
// an optional muted subtitle and an optional divider rule; `prominent` is the page-header form.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct SectionHeading {
  std::optional<std::string_view> eyebrow{};
  std::optional<std::string_view> subtitle{};
  std::string_view title{};
  std::uint8_t icon = 230;
  bool divider = false;
  bool prominent = false;
};

namespace section_heading {
// Full Unicode upper case of the eyebrow (Latin, Greek, Cyrillic and the other cased scripts).
std::string upper_case(std::string_view text);
Response show(Ui& ui, const SectionHeading& heading);
}  // namespace section_heading

}  // namespace korvane::orvex
