#pragma once
// The hint shown over the workspace while files are dragged over the window: the component
// library's accent overlay with the text in its caption pill. It only informs; the drop itself
// is the per-frame update's.
#include <string_view>

#include "theme/theme.hpp"
#include "toolkit/context.hpp"

namespace korvane::ui::shell {

void show_drop_overlay(orvex::Context& ctx, const orvex::Rect& workspace, const orvex::Theme& theme,
                       std::string_view text);

}  // namespace korvane::ui::shell
