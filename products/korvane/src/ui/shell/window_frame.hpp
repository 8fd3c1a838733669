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
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::MainFrame;
using model::WorkspaceState;
using model::WorkspaceView;

// The product's page table with every page drawn as a stand-in: the analysis tabs show the
// placeholder card (or a loaded session's verdict) and the wall an empty grid; the comparison
// dialog closes at once. For frames that test the window around the pages.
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
                     PageRows pages, std::vector<UiAction>& actions);

// The status bar's tone byte: the notice's kind plus one, else accent while a job runs.
orvex::Tone status_tone(const WorkspaceView& view);

}  // namespace korvane::ui::shell
