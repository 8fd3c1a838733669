/*
 * Draws the title bar's menus and carries out the row that is clicked. Row lists come from the
 * builders in menu_rows as plain data; show_rows turns them into menu items and passes a clicked
 * one to activate_row, which edits the working state or queues an action. Headings and row lists
 * are paired by position, so a change to the order of one needs the same change in the other.
 */
#include "ui/shell/menu_bar.hpp"

#include "services/i18n/app_catalog.hpp"
#include "i18n/active_language.hpp"
#include "i18n/component_catalog.hpp"
#include "menu/behavior_menu.hpp"
#include "menu/item.hpp"
#include "theme/theme.hpp"
#include "ui/shell/menu_rows.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

namespace {

// A strip 7 px high with the line through its middle, inset 6 px at both ends.
void separator(orvex::Ui& ui, const orvex::Theme& theme) {
  const orvex::Rect line = ui.allocate_exact_size({ui.available_size().x, 7.0f}, orvex::Sense::hover()).rect;
  ui.painter().line_segment({line.left() + 6.0f, line.center().y}, {line.right() - 6.0f, line.center().y},
                            orvex::Stroke{1.0f, theme.border});
}

void show_rows(orvex::Ui& ui, const std::vector<MenuRow>& rows, const WorkspaceView& view, WorkspaceState& working,
               std::vector<UiAction>& actions) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const orvex::i18n::Language language = orvex::i18n::current_language(ui.ctx());
  const orvex::i18n::Catalog app_texts = services::i18n::app_catalog(language);
  const orvex::i18n::Catalog library_texts = orvex::i18n::component_catalog(language);
  // Needed for the one export row whose label names the codec; the rest ignore it.
  const std::string codec = view.session.codec_family();
  for (const MenuRow& row : rows) {
    if (row.separated) separator(ui, theme);
    orvex::MenuItem item;
    item.label = menu_row_label(row, app_texts, library_texts, codec);
    item.shortcut = row.shortcut;
    item.enabled = row.enabled;
    item.checked = row.checked;
    item.icon = row.icon;
    // Copied before the item is moved from on the next line, since activate_row still needs the
    // text after the click.
    const std::string label = item.label;
    const orvex::Response response = orvex::menu::item(ui, row.enabled, std::move(item));
    // The enabled test is repeated here because activate_row does not make it: a disabled row must
    // have no effect.
    if (row.enabled && response.clicked()) {
      activate_row(row, view, working, actions, label);
      // The row goes with its menu; a dialog the row opened takes the focus itself.
      working.focus_page = true;
    }
  }
}

}  // namespace

// The returned views outlive both local catalogs, so they must point at text that the catalogs do
// not own; a string built in this function could not be returned this way.
std::vector<std::string_view> menu_heading_texts(const orvex::Context& ctx) {
  const orvex::i18n::Language language = orvex::i18n::current_language(ctx);
  const orvex::i18n::Catalog app_texts = services::i18n::app_catalog(language);
  const orvex::i18n::Catalog library_texts = orvex::i18n::component_catalog(language);
  return {library_texts.lookup("menu.file"), app_texts.lookup("menu.probe"), app_texts.lookup("menu.view"),
          app_texts.lookup("menu.export"), library_texts.lookup("menu.help")};
}

void title_bar_menu_bar(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                        std::vector<UiAction>& actions, PageRows pages) {
  const std::vector<std::string_view> headings = menu_heading_texts(ui.ctx());
  // Taken once before any menu is drawn, so all menus in a pass agree. A click that changes the
  // working state shows in the rows from the next pass on.
  const MenuInputs inputs = menu_inputs(view, working);
  orvex::menu::menu_bar(ui, "korvane-menu-bar", [&](orvex::Ui& bar) {
    orvex::menu::menu_button(bar, headings[0], [&](orvex::Ui& popup) {
      show_rows(popup, file_menu_rows(), view, working, actions);
    });
    orvex::menu::menu_button(bar, headings[1], [&](orvex::Ui& popup) {
      show_rows(popup, stream_menu_rows(inputs), view, working, actions);
    });
    orvex::menu::menu_button(bar, headings[2], [&](orvex::Ui& popup) {
      show_rows(popup, view_menu_rows(inputs, pages), view, working, actions);
    });
    orvex::menu::menu_button(bar, headings[3], [&](orvex::Ui& popup) {
      show_rows(popup, export_menu_rows(inputs), view, working, actions);
    });
    orvex::menu::menu_button(bar, headings[4], [&](orvex::Ui& popup) {
      show_rows(popup, help_menu_rows(), view, working, actions);
    });
  });
}

}  // namespace korvane::ui::shell
