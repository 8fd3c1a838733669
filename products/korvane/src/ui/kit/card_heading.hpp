#pragma once
// A card's section heading with trailing content (a badge, a button) placed right to left at
// the end of the title row, and the plain small outlined card the overview's cards share.
#include <functional>
#include <optional>

#include "components/card/widget.hpp"
#include "components/section_heading/widget.hpp"

namespace korvane::ui::kit {

void heading_with_trailing(orvex::Ui& ui, const orvex::SectionHeading& heading,
                           const std::function<void(orvex::Ui&)>& trailing);

// Small, outlined, not raised, not hoverable, corner radius 10, filling the width.
orvex::Card outlined_card(std::optional<float> min_height);

// The pages' solid scroll-bar style: 6 px bar, 12 px handle, 4 px inner margin, not floating.
void use_solid_scroll_bars(orvex::Ui& ui);

}  // namespace korvane::ui::kit
