#pragma once
// One labelled fact: the key at the left in muted type, the value right-aligned on the same
// line (optionally monospace), and optionally a faint hairline under the row.
#include <string_view>

#include "toolkit/ui.hpp"

namespace korvane::orvex::key_value_row {
float row_height(bool comfortable);
Response show(Ui& ui, std::string_view label, std::string_view value, bool monospace, bool divider);
}  // namespace korvane::orvex::key_value_row
