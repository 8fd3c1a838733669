#pragma once
// The first thing a user sees when the program starts without a launch target (and again from
// File ▸ Quick Connect): the hero card, a quick-connect URL with its transport, the LAN-discovery
// and open-file tiles, the newest recent sources, and Enter Studio / Example Trace / Run Probe /
// Watch Live. Every action closes it; the URL and the transport only edit the working copy.
#include <span>
#include <vector>

#include "toolkit/context.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::shell {

using model::AddCameraRequest;
using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

namespace startup {

inline constexpr float dialog_width = 620.0f;

// The transport button's width for its label's width.
float transport_button_width(float label_width, bool comfortable);
// The shared width of Run Probe and Watch Live for the wider of their labels.
float footer_button_width(float wider_label_width, bool comfortable);
// Each start tile's width in a row of `available`.
float tile_width(float available);
// The recent entries listed: the first four (the newest).
std::span<const services::settings::RecentSource> listed_recent(const std::vector<services::settings::RecentSource>& recent);
std::uint8_t recent_icon(services::settings::RecentSourceKind kind);

// The footer's outcome, in the order it is taken: the example wins, then watching, then probing.
struct FooterClicks {
  bool example = false;
  bool watch = false;
  bool probe = false;
};
std::optional<UiAction> footer_action(const FooterClicks& clicks, const WorkspaceState& working);

// What Watch Live and Enter in the URL field add: the typed URL and credentials, watched at once.
AddCameraRequest watch_request(const WorkspaceState& working);

}  // namespace startup

void startup_dialog(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working,
                    std::vector<UiAction>& actions);

}  // namespace korvane::ui::shell
