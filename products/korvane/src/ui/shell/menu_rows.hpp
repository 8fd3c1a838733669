#pragma once
// The rows of the five title-bar menus as data: text key, icon, shortcut text, when a row is
// enabled or checked, and what it does. Drawing them is menu_bar.cpp's; what they do is
// `activate_row`, which only edits the frame's working copy or pushes actions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog.hpp"
#include "menu/shortcut.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;

enum class MenuEffect : std::uint8_t {
  QuickConnect,
  OpenCapture,
  LoadSample,
  Preferences,
  Quit,
  ScanLan,
  RunProbe,
  StopProbe,
  CompareAb,
  PinBaseline,
  ClearBaseline,
  SelectTab,
  CopySummary,
  CopyRecipes,
  Export,
  About,
};

struct MenuRow {
  std::string_view key;
  // "Quit" comes from the component library's catalog; every other row from the application's.
  bool library_text = false;
  std::uint8_t icon = 230;
  std::optional<orvex::KeyboardShortcut> shortcut;
  bool enabled = true;
  bool checked = false;
  // A separator line is drawn above the row.
  bool separated = false;
  MenuEffect effect = MenuEffect::OpenCapture;
  WorkspaceTab tab = WorkspaceTab::LiveWall;
  model::ExportKind export_kind = model::ExportKind::JsonReport;
};

// What the rows' enabled and checked states depend on.
struct MenuInputs {
  bool probe_pending = false;
  bool url_present = false;
  bool discovery_running = false;
  bool session_loaded = false;
  bool baseline_pinned = false;
  bool recipes_present = false;
  WorkspaceTab tab = WorkspaceTab::LiveWall;
};

MenuInputs menu_inputs(const WorkspaceView& view, const WorkspaceState& working);

std::vector<MenuRow> file_menu_rows();
std::vector<MenuRow> stream_menu_rows(const MenuInputs& inputs);
std::vector<MenuRow> view_menu_rows(const MenuInputs& inputs, PageRows pages);
std::vector<MenuRow> export_menu_rows(const MenuInputs& inputs);
std::vector<MenuRow> help_menu_rows();

// The row's text in the catalogs' language; the Annex-B row names the session's codec family.
std::string menu_row_label(const MenuRow& row, const orvex::i18n::Catalog& app, const orvex::i18n::Catalog& library,
                           std::string_view codec_family);

// "# tool — title" and the command of every recipe, one blank line between recipes.
std::string recipes_copy_text(const std::vector<backend::exports::VerificationRecipe>& recipes);

// The row's effect: a field of the working copy, or one action.
void activate_row(const MenuRow& row, const WorkspaceView& view, WorkspaceState& working,
                  std::vector<UiAction>& actions, std::string_view label);

// The main window's key combinations (Ctrl on Linux).
orvex::KeyboardShortcut command_shortcut(orvex::Key key, bool shift = false);

}  // namespace korvane::ui::shell
