#pragma once
// The header row at the top of a card: an optional tinted icon tile, the title and subtitle
// column, and the caller's header actions at the right end, followed by a 10-point gap.
#include <optional>
#include <string_view>

#include "theme/theme.hpp"

namespace korvane::orvex::card {

using HeaderActions = void (*)(Ui&);

struct HeaderColors {
  Color tile;
  Color icon;
};
HeaderColors header_colors(const Theme& theme);

void section_header(Ui& ui, const Theme& theme, bool dark, std::uint8_t icon, std::optional<std::string_view> title,
                    std::optional<std::string_view> subtitle, HeaderActions header_actions);

}  // namespace korvane::orvex::card
