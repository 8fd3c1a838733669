/*
 * Describes the menus as data and defines what each row does when chosen. The row builders decide
 * which rows are enabled or checked from a small MenuInputs snapshot, so they need neither the
 * view nor the working state. Choosing a row goes through activate_row, which either sets a dialog
 * flag in the working state, for the dialog host to act on, or appends an action to the list. A
 * new effect therefore needs both a row that carries it and a case in activate_row.
 */
#include "ui/shell/menu_rows.hpp"

#include <array>

#include "common/unicode_whitespace.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::OpenDialog;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;
namespace action = model::action;

namespace {

// Sets the three values that all rows need; the builders then change just the fields that differ
// from MenuRow's defaults.
MenuRow row(std::string_view key, std::uint8_t icon, MenuEffect effect) {
  MenuRow r;
  r.key = key;
  r.icon = icon;
  r.effect = effect;
  return r;
}

MenuRow separated(MenuRow r) {
  r.separated = true;
  return r;
}

// The export rows share one effect and differ by kind, which activate_row copies into the queued
// action.
MenuRow export_row(std::string_view key, std::uint8_t icon, model::ExportKind kind) {
  MenuRow r = row(key, icon, MenuEffect::Export);
  r.export_kind = kind;
  return r;
}

}  // namespace

// Ctrl and command are set together, and shift is the one modifier the caller chooses, as the
// summary row does with C.
orvex::KeyboardShortcut command_shortcut(orvex::Key key, bool shift) {
  orvex::Modifiers modifiers;
  modifiers.ctrl = true;
  modifiers.command = true;
  modifiers.shift = shift;
  return {modifiers, key};
}

MenuInputs menu_inputs(const WorkspaceView& view, const WorkspaceState& working) {
  MenuInputs inputs;
  inputs.probe_pending = view.probe_pending;
  // Trimmed first, so a URL made up of blanks counts as absent and leaves the probe row disabled.
  inputs.url_present = !common::trim_unicode_whitespace(working.url).empty();
  inputs.discovery_running = view.discovery_running;
  // Any source other than Empty counts as a loaded session.
  inputs.session_loaded = !std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value);
  inputs.baseline_pinned = view.baseline.has_value();
  inputs.recipes_present = !view.recipes.empty();
  inputs.tab = view.tab;
  return inputs;
}

std::vector<MenuRow> file_menu_rows() {
  MenuRow open = row("menu.open_capture", 51, MenuEffect::OpenCapture);
  open.shortcut = command_shortcut(orvex::Key::O);
  MenuRow quit = separated(row("action.quit", 28, MenuEffect::Quit));
  // This label comes from the component library's catalog, so menu_row_label must look its key up
  // there and not in the application's.
  quit.library_text = true;
  return {
      row("menu.quick_connect", 169, MenuEffect::QuickConnect),
      open,
      row("menu.load_sample", 177, MenuEffect::LoadSample),
      separated(row("menu.settings", 101, MenuEffect::Preferences)),
      quit,
  };
}

std::vector<MenuRow> stream_menu_rows(const MenuInputs& inputs) {
  MenuRow scan = row("wall.scan_lan", 167, MenuEffect::ScanLan);
  scan.enabled = !inputs.discovery_running;
  MenuRow run = separated(row("menu.run_probe", 104, MenuEffect::RunProbe));
  run.shortcut = command_shortcut(orvex::Key::Enter);
  // Run needs no pending probe and stop needs one, so the two are never enabled together. With no
  // probe pending and a blank URL, both are disabled.
  run.enabled = !inputs.probe_pending && inputs.url_present;
  MenuRow stop = row("menu.stop_probe", 106, MenuEffect::StopProbe);
  stop.enabled = inputs.probe_pending;
  MenuRow pin = row("menu.pin_baseline", 47, MenuEffect::PinBaseline);
  // Pinning needs a session to pin, while clearing below needs a baseline that is already pinned;
  // the two conditions are independent.
  pin.enabled = inputs.session_loaded;
  MenuRow clear = row("menu.clear_baseline", 81, MenuEffect::ClearBaseline);
  clear.enabled = inputs.baseline_pinned;
  return {scan, run, stop, separated(row("menu.compare_ab", 177, MenuEffect::CompareAb)), pin, clear};
}

std::vector<MenuRow> view_menu_rows(const MenuInputs& inputs, PageRows pages) {
  std::vector<MenuRow> rows;
  for (const WorkspacePage& page : pages) {
    MenuRow r = row(page.text_key, page.icon, MenuEffect::SelectTab);
    r.tab = page.tab;
    // The tab is the one in the view, not in the working state. Choosing a row merely queues
    // SelectTab, so the check mark moves once the view reports the new tab.
    r.checked = inputs.tab == r.tab;
    rows.push_back(r);
  }
  return rows;
}

std::vector<MenuRow> export_menu_rows(const MenuInputs& inputs) {
  MenuRow copy = row("menu.copy_ai", 79, MenuEffect::CopySummary);
  copy.shortcut = command_shortcut(orvex::Key::C, true);
  MenuRow recipes = row("menu.copy_recipes", 154, MenuEffect::CopyRecipes);
  // Without recipes the copied text would be empty, so the row is disabled.
  recipes.enabled = inputs.recipes_present;
  return {
      copy,
      recipes,
      separated(export_row("exp.tile_json_title", 56, model::ExportKind::JsonReport)),
      export_row("exp.tile_pdf_title", 54, model::ExportKind::Pdf),
      export_row("exp.tile_html_title", 155, model::ExportKind::Html),
      export_row("exp.tile_md_title", 54, model::ExportKind::Markdown),
      export_row("exp.tile_kvsession_title", 59, model::ExportKind::SessionArchive),
      export_row("exp.tile_annexb_title", 129, model::ExportKind::AnnexB),
  };
}

std::vector<MenuRow> help_menu_rows() { return {row("menu.about", 132, MenuEffect::About)}; }

std::string menu_row_label(const MenuRow& row, const orvex::i18n::Catalog& app, const orvex::i18n::Catalog& library,
                           std::string_view codec_family) {
  if (row.library_text) return std::string(library.lookup(row.key));
  // This is the one text with a placeholder: "ext" is replaced by the codec family. The other
  // export rows are looked up as they stand.
  if (row.effect == MenuEffect::Export && row.export_kind == model::ExportKind::AnnexB) {
    const orvex::i18n::FormatArg args[] = {{"ext", codec_family}};
    return app.lookup_format(row.key, args);
  }
  return std::string(app.lookup(row.key));
}

// Writes a heading line and the command for each recipe, with a blank line between recipes. Two of
// them give "# tool — title", the command, an empty line, then the second pair. An empty list
// gives an empty string.
std::string recipes_copy_text(const std::vector<backend::exports::VerificationRecipe>& recipes) {
  std::string text;
  for (const auto& recipe : recipes) {
    // The text is non-empty from the first recipe on, because "# " is added whatever the recipe
    // holds, so this separates recipes without leading or trailing blank lines.
    if (!text.empty()) text += "\n\n";
    text += "# ";
    text += recipe.tool;
    text += " \u2014 ";
    text += recipe.title;
    text += "\n";
    text += recipe.command;
  }
  return text;
}

// Does not look at row.enabled, so callers must check it first. The label matters just to the
// recipes row, which passes it on with the copied text.
void activate_row(const MenuRow& row, const WorkspaceView& view, WorkspaceState& working,
                  std::vector<UiAction>& actions, std::string_view label) {
  switch (row.effect) {
    case MenuEffect::QuickConnect:
      // Sets the flag without closing anything: the dialog host shows the startup dialog when no
      // other dialog is open.
      working.show_startup = true;
      break;
    case MenuEffect::OpenCapture:
      actions.emplace_back(action::OpenCaptureDialog{});
      break;
    case MenuEffect::LoadSample:
      actions.emplace_back(action::LoadSample{});
      break;
    case MenuEffect::Preferences:
      working.open_dialog = OpenDialog::Preferences;
      break;
    case MenuEffect::Quit:
      actions.emplace_back(action::Quit{});
      break;
    case MenuEffect::ScanLan:
      actions.emplace_back(action::ScanLan{});
      break;
    case MenuEffect::RunProbe:
      actions.emplace_back(action::StartProbe{});
      break;
    case MenuEffect::StopProbe:
      actions.emplace_back(action::StopProbe{});
      break;
    case MenuEffect::CompareAb:
      // Cleared so that the startup dialog does not come back when the comparison closes.
      // Preferences and About leave the flag alone, so it does return after those.
      working.show_startup = false;
      working.open_dialog = OpenDialog::Compare;
      break;
    case MenuEffect::PinBaseline:
      actions.emplace_back(action::PinBaselineA{});
      break;
    case MenuEffect::ClearBaseline:
      actions.emplace_back(action::ClearBaseline{});
      break;
    case MenuEffect::SelectTab:
      actions.emplace_back(action::SelectTab{row.tab});
      break;
    case MenuEffect::CopySummary:
      actions.emplace_back(action::CopySummary{});
      break;
    case MenuEffect::CopyRecipes:
      // The label is copied into a string the action owns, since the view passed in need not last
      // until the queue is handled. The recipes are joined at the click, from the view of this
      // pass.
      actions.emplace_back(action::CopyText{std::string(label), recipes_copy_text(view.recipes)});
      break;
    case MenuEffect::Export:
      actions.emplace_back(action::Export{row.export_kind});
      break;
    case MenuEffect::About:
      working.open_dialog = OpenDialog::About;
      break;
  }
}

}  // namespace korvane::ui::shell
