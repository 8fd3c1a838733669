#pragma once
// The text column of a card's section header, as the analysis pages draw it.
#include <optional>
#include <string_view>

#include "toolkit/ui.hpp"

namespace korvane::ui::kit {

// The title (heading font, 13.5 px) and subtitle (12 px), 2 px apart.
void section_header_text(orvex::Ui& ui, std::optional<std::string_view> title, std::optional<std::string_view> subtitle,
                         orvex::Color title_color, orvex::Color subtitle_color);

}  // namespace korvane::ui::kit
