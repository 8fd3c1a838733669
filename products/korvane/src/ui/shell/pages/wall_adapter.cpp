/*
 * Draws the wall as two panes, a dock and a camera grid, that edit the same workspace fields. Each
 * pane lends those fields to a draft for the length of its own call, collects its requests in a
 * local list, and converts them to shell actions after the fields are back. The read-only view is
 * rebuilt for each pane from the frame's view, not from the working copy, so it is unaffected by
 * the loan.
 */
#include "ui/shell/pages/wall_adapter.hpp"

#include <utility>

#include "model/overloaded.hpp"
#include "services/i18n/app_catalog.hpp"
#include "theme/theme.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/wall/dock_pane.hpp"
#include "ui/wall/grid_pane.hpp"

namespace korvane::ui::shell::pages {
namespace {

using wall::WallDraft;
using wall::WallView;

// Filled by position, so the order must follow the wall's struct. The booleans sit side by side,
// and two of them exchanged would still compile.
WallView wall_view(const orvex::Ui& ui, const WorkspaceView& view) {
  return WallView{view.settings,          view.camera_statuses,  view.camera_textures, view.discovered,
                  view.discovery_running, view.ffmpeg_available, view.probe_pending,   services::i18n::app_catalog(ui.ctx()),
                  view.upload_camera_pictures};
}

// Swaps the wall's fields between its draft and the workspace: done once to lend them, once
// to hand them back.
void exchange(WallDraft& draft, WorkspaceState& working) {
  // A swap is its own inverse, so the same function lends and returns. A field lent here must stay
  // a swap: a plain assignment would overwrite the edited value on the way back.
  std::swap(draft.url, working.url);
  std::swap(draft.username, working.username);
  std::swap(draft.password, working.password);
  std::swap(draft.transport, working.transport);
  std::swap(draft.user_agent, working.user_agent);
  std::swap(draft.selected_camera_id, working.selected_camera);
  std::swap(draft.camera_name, working.camera_form_name);
  std::swap(draft.camera_host, working.camera_form_host);
  std::swap(draft.vendor_index, working.camera_form_vendor);
  std::swap(draft.stream_choice, working.camera_form_stream);
}

// The draft borrows the workspace's fields for one pane and hands them back. Every field is
// swapped, not copied, so no second copy of the password outlives the pass.
class BorrowedDraft {
 public:
  // Both members exist before the body runs. From here until destruction the working copy holds
  // the draft's initial values, so code in between must read these fields through draft().
  explicit BorrowedDraft(WorkspaceState& working) : working_(working) { exchange(draft_, working_); }
  // Returning the fields in the destructor also covers an early return or an exception while the
  // pane is drawn.
  ~BorrowedDraft() { exchange(draft_, working_); }
  // A copy would swap a second time on destruction and put stale values into the workspace.
  BorrowedDraft(const BorrowedDraft&) = delete;
  BorrowedDraft& operator=(const BorrowedDraft&) = delete;

  WallDraft& draft() { return draft_; }

 private:
  // Not owned: the workspace must outlive this object, because the destructor writes to it.
  WorkspaceState& working_;
  WallDraft draft_;
};

model::AddCameraRequest shell_request(kit::AddCameraRequest&& form) {
  // By position again: name, url, username, password and vendor first, then the watch flag and the
  // transport.
  return {std::move(form.name),   std::move(form.url),   std::move(form.username), std::move(form.password),
          std::move(form.vendor), form.watch_now,        form.transport};
}

UiAction shell_action(wall::WallAction&& wanted) {
  namespace act = wall::action;
  namespace to = model::action;
  // Each alternative has its own handler, so a new wall action does not compile until it is
  // mapped. Camera ids are moved out, which leaves the wall's list spent after the hand-over.
  return std::visit(model::Overloaded{
                        [](act::ScanLan&) -> UiAction { return to::ScanLan{}; },
                        [](act::StartProbe&) -> UiAction { return to::StartProbe{}; },
                        [](act::OpenCaptureDialog&) -> UiAction { return to::OpenCaptureDialog{}; },
                        [](act::AddCamera& a) -> UiAction { return to::AddCamera{shell_request(std::move(a.request))}; },
                        [](act::RemoveCamera& a) -> UiAction { return to::RemoveCamera{std::move(a.camera_id)}; },
                        [](act::WatchCamera& a) -> UiAction { return to::WatchCamera{std::move(a.camera_id)}; },
                        [](act::StopCamera& a) -> UiAction { return to::StopCamera{std::move(a.camera_id)}; },
                        [](act::SetWallLayout& a) -> UiAction { return to::SetWallLayout{a.layout}; },
                        [](act::SnapshotCamera& a) -> UiAction { return to::SnapshotCamera{std::move(a.camera_id)}; },
                        [](act::ToggleRecording& a) -> UiAction { return to::ToggleRecording{std::move(a.camera_id)}; },
                        [](act::DiagnoseCamera& a) -> UiAction { return to::DiagnoseCamera{std::move(a.camera_id)}; },
                    },
                    wanted);
}

void hand_over(wall::ActionList& wanted, std::vector<UiAction>& actions) {
  for (wall::WallAction& each : wanted) actions.push_back(shell_action(std::move(each)));
}

}  // namespace

void show_wall_dock(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                    std::vector<UiAction>& actions) {
  wall::ActionList wanted;
  {
    // The inner block ends the loan before the requests are handed over, so the edited fields are
    // back in the workspace by then.
    BorrowedDraft borrowed(working);
    wall::show_dock_pane(ui, wall_view(ui, view), borrowed.draft(), wanted);
  }
  hand_over(wanted, actions);
}

void show_wall_grid_pane(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                         std::vector<UiAction>& actions) {
  wall::ActionList wanted;
  {
    BorrowedDraft borrowed(working);
    wall::show_grid_pane(ui, wall_view(ui, view), borrowed.draft(), wanted);
  }
  hand_over(wanted, actions);
}

PageBody wall_page() {
  // The wall's panes paint their own backgrounds.
  return [](orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working, std::vector<UiAction>& actions) {
    // Each pane borrows for itself, so the loans do not overlap, and the pane drawn second already
    // sees the edits of the first. Both lambdas hold references to this call's arguments and are
    // good only during it.
    kit::split_pane::show(
        ui, kit::split_pane::live_wall, [&](orvex::Ui& dock) { show_wall_dock(dock, view, working, actions); },
        [&](orvex::Ui& grid) { show_wall_grid_pane(grid, view, working, actions); });
  };
}

}  // namespace korvane::ui::shell::pages
