#pragma once
// A status pill: a short word at 11 points in a tone's colour on a faint fill of that colour.
#include <string_view>

#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex::badge {

Response show(Ui& ui, std::string_view text, Tone tone);

}  // namespace korvane::orvex::badge
