#pragma once
// The custom title bar of the frameless window: logo and product name, the five menus, the
// workspace title centred on the window, and the minimise, maximise/restore and close buttons.
// A drag on its free surface moves the window natively; a double click there toggles maximised.
#include <optional>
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

namespace title_bar {

inline constexpr float height = 44.0f;
inline constexpr float margin_left = 14.0f;
inline constexpr float margin_right = 12.0f;
inline constexpr float margin_y = 9.0f;
inline constexpr float row_height = 26.0f;
inline constexpr float caption_area_width = 55.0f;

// The branding region's width: what the caption area and one spacing leave of the row.
float branding_width(float row_width, float spacing);

// Where the workspace title goes in the menu region [left, right] after a menu bar of width
// `menu_width`: none when the region is too narrow, else the box's left edge and width, as
// close to centred on the window as the menus and the caption area allow.
struct TitleBox {
  float left = 0.0f;
  float width = 0.0f;
};
std::optional<TitleBox> workspace_title_box(float left, float right, float menu_width, float text_width,
                                            float window_center_x);

}  // namespace title_bar

struct TitleBarWindow {
  bool maximized = false;
  bool focused = true;
};

// The title bar's panel at the top of `root`; returns true in the pass in which its close
// button was clicked. Takes the rows it draws from the root's top and returns the rest.
bool title_bar_menus(orvex::Ui& root, const WorkspaceView& view, WorkspaceState& working,
                     std::vector<UiAction>& actions, const TitleBarWindow& window, PageRows pages);

}  // namespace korvane::ui::shell
