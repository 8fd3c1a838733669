#pragma once
// The tone a diagnosis severity is shown in, on the overview's verdict and the comparison's.
#include "domain/enums.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::ui::kit {

// Error danger, warning warning, info accent, ok success.
orvex::Tone verdict_tone(domain::Severity severity);

}  // namespace korvane::ui::kit
