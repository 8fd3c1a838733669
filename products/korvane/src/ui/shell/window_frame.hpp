#pragma once
// The whole window, drawn once per pass: the application palette, the title bar with its menus,
// the status bar with the notice, the toolbar, the window's shortcuts, the selected page, the
// open dialog and the drop overlay, and the frameless window's edge resize.
#include <functional>
#include <memory>
#include <vector>

#include "runner/window_services.hpp"
#include "theme/tone_colors.hpp"
#include "model/main_frame.hpp"
#include "ui/shell/placeholder_card.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::MainFrame;
using model::WorkspaceState;
using model::WorkspaceView;

// The workspace pages. Each owner hands its page in; until then the frame shows the analysis
// placeholder card and an empty wall.
using PageBody = std::function<void(orvex::Ui&, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&)>;
using PaneBody =
    std::function<void(orvex::Ui&, orvex::Color, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&)>;
using DialogBody = std::function<void(orvex::Context&, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&)>;

struct WorkspacePages {
  PageBody overview;
  PageBody gop;
  PageBody wire;
  PaneBody wall_dock;
  PaneBody wall_grid;
  EmptyStateBody empty_state;
  DialogBody compare_dialog;
};

// The pages the frame draws while no workspace provides its own.
WorkspacePages default_pages();

// What the frame needs of the window each pass.
struct WindowFacts {
  bool maximized = false;
  bool focused = true;
  std::optional<bool> system_dark;
};
using WindowFactsSource = std::function<WindowFacts()>;

WindowFactsSource window_facts_of(const platform::WindowServices& window);

std::unique_ptr<MainFrame> make_window_frame(WindowFactsSource window, WorkspacePages pages = default_pages());

// The window's key combinations, tested only while no dialog is open; each consumes its key.
void frame_shortcuts(orvex::Context& ctx, const WorkspaceView& view, const WorkspaceState& working,
                     std::vector<UiAction>& actions);

// The status bar's tone byte: the notice's kind plus one, else accent while a job runs.
orvex::Tone status_tone(const WorkspaceView& view);

}  // namespace korvane::ui::shell
