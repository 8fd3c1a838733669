#pragma once
// The title bar's menu bar: File, Stream, View, Export and Help, each a heading with its popup
// of rows (menu_rows.hpp). Hover switching, Left and Right between headings and the keys inside
// an open menu are the component library's menu behaviour.
#include <string_view>
#include <vector>

#include "toolkit/ui.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

// The five heading texts in the active language, in bar order.
std::vector<std::string_view> menu_heading_texts(const orvex::Context& ctx);

// The View menu has one row per page, in table order.
void title_bar_menu_bar(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                        std::vector<UiAction>& actions, PageRows pages);

}  // namespace korvane::ui::shell
