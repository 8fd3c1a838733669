#pragma once
// The toolbar under the title bar: the workspace tabs at the left and the connection bar at the
// right (URL, credential toggle, transport, Probe / Watch / Stop, Open PCAP, Preferences), and
// the credential strip below it while the toggle is on. Everything here edits the working copy
// or pushes actions.
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/ui.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"
#include "ui/kit/transport_label.hpp"
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;

namespace toolbar {

inline constexpr float height = 46.0f;
inline constexpr float strip_height = 36.0f;

using kit::transport_label;
// auto-dual → tcp → udp → auto-dual.
domain::TransportPreference next_transport(domain::TransportPreference transport);

// The URL field's width from the width left just before it.
float url_field_width(float available);

// The main button: Stop while a job runs (always enabled), else Probe on the analysis tabs and
// Watch on the live wall, enabled only with a URL that is not blank.
enum class MainButton : std::uint8_t { Stop, Probe, Watch };
struct MainAction {
  MainButton button = MainButton::Probe;
  bool enabled = false;
};
MainAction main_action(bool probe_pending, WorkspaceTab tab, std::string_view url);

// What the enabled Probe or Watch button (and Enter in the URL field) pushes.
UiAction start_action(WorkspaceTab tab, const WorkspaceState& working);

}  // namespace toolbar

// The toolbar panel and, when shown, the credential strip, from the top of `region`.
// Returns the height they took.
// The tab bar shows one tab per page, in table order.
float toolbar_panels(orvex::Ui& region, const WorkspaceView& view, WorkspaceState& working,
                     std::vector<UiAction>& actions, PageRows pages);

}  // namespace korvane::ui::shell
