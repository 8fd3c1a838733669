/*
 * Chooses which dialog to draw in a pass from the working state, and builds the about dialog
 * itself while the other dialogs are drawn by their own functions. The choice lives in
 * open_dialog: a menu row or page sets it, and the about dialog resets it to None when it is
 * closed. The startup dialog has a flag of its own, consulted when open_dialog is None.
 */
#include "ui/shell/dialog_host.hpp"

#include "korvane_version.hpp"
#include "services/i18n/app_catalog.hpp"
#include "components/label/label.hpp"
#include "components/modal/widget.hpp"
#include "fonts/install.hpp"
#include "system/open_url.hpp"
#include "theme/theme.hpp"
#include "toolkit/accessibility.hpp"
#include "ui/shell/logo.hpp"
#include "ui/shell/preferences_dialog.hpp"
#include "ui/shell/startup_dialog.hpp"

#ifndef KORVANE_PRODUCT_PAGE
#error "KORVANE_PRODUCT_PAGE names the product's web page"
#endif

namespace korvane::ui::shell {

using model::UiAction;
using model::OpenDialog;
using model::WorkspaceState;
using model::WorkspaceView;

using orvex::Rect;

namespace {

// A link made by hand: it reserves a rectangle, paints the address into it, and adds the hover
// underline, focus ring and click handling that plain painted text lacks.
void product_link(orvex::Ui& ui, const orvex::Theme& theme) {
  const std::string_view address = KORVANE_PRODUCT_PAGE;
  const orvex::FontId font = orvex::FontId::proportional(12.0f);
  // Measured with the same font that paints the text, so the clickable area is as wide as the
  // address.
  const float width = ui.ctx().fonts().text_width(font, address);
  const orvex::Response link = ui.allocate_exact_size({width, 16.0f}, orvex::Sense::click_sense());
  const orvex::Color color = link.hovered ? theme.accent_strong : theme.accent;
  ui.painter().text({link.rect.min.x, link.rect.center().y}, {0.0f, 0.5f}, address, font, color);
  if (link.focus_ring) {
    ui.painter().rect_stroke(link.rect.expand(2.0f), orvex::CornerRadius::same(4), orvex::Stroke{1.5f, theme.accent},
                             orvex::StrokeKind::inside);
  }
  if (link.hovered) {
    ui.painter().line_segment({link.rect.min.x, link.rect.max.y - 1.0f}, {link.rect.max.x, link.rect.max.y - 1.0f},
                              orvex::Stroke{1.0f, color});
    ui.ctx().set_cursor(orvex::CursorIcon::pointing_hand);
  }
  // The address is painted straight onto the surface, so its role and name for assistive
  // technology have to be supplied here.
  link.widget_info([&] {
    orvex::WidgetAccessInfo info;
    info.kind = orvex::WidgetKind::button;
    info.label = std::string(address);
    return info;
  });
  // The browser is the system's; when it cannot be started nothing is reported.
  if (link.clicked()) (void)system::open_url(std::string(address));
}

}  // namespace

std::string about_subtitle() { return "v" + std::string(korvane::kVersion) + " \u00b7 Tollvik Software"; }

// Drawn anew each pass while open_dialog is About. Its one change to the working state is to clear
// that value on closing; it queues no actions.
void about_dialog(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working) {
  const orvex::Theme theme = orvex::theme::for_context(ctx);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(ctx);
  const std::string subtitle = about_subtitle();
  orvex::Modal modal;
  modal.id = orvex::Id::from_name("korvane-about");
  modal.title = "Korvane";
  modal.subtitle = subtitle;
  modal.close_label = "Close";
  modal.width = 460.0f;
  modal.tone = 5;
  modal.show_close = true;
  modal.close_on_scrim_click = true;
  modal.close_on_escape = true;
  modal.measure_first_frame = true;
  const orvex::ModalResponse response = orvex::modal::show(ctx, modal, [&](orvex::Ui& body) {
    body.horizontal([&](orvex::Ui& row) {
      const orvex::Response logo = row.allocate_exact_size({40.0f, 40.0f}, orvex::Sense::hover());
      paint_logo(row.painter(), logo.rect, theme.dark);
      row.add_space(8.0f);
      orvex::Ui column = row.new_child(orvex::UiBuilder{}.with_direction(orvex::Direction::top_down));
      orvex::label::show(column, texts.lookup("about.tagline"), orvex::fonts::heading_font_id(column, 14.0f), theme.text);
      orvex::label::show(column, texts.lookup("about.privacy"), orvex::FontId::proportional(12.0f), theme.text_muted);
      // The text column is laid out in a child with its own cursor, so the row is told here how
      // much space the column took.
      row.advance_cursor_after_rect(column.min_rect());
    });
    body.add_space(10.0f);
    orvex::label::show(body, view.software_notices, orvex::FontId::proportional(11.5f), theme.text_muted);
    body.add_space(6.0f);
    product_link(body, theme);
  });
  // Written just on closing, so in other passes the dialog stays selected and is drawn again.
  if (response.closed) working.open_dialog = OpenDialog::None;
}

void dialog_host(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working,
                 std::vector<UiAction>& actions, const CompareDialog& compare_dialog) {
  switch (working.open_dialog) {
    case OpenDialog::Compare:
      // Calling an empty std::function throws, so a host without a comparison dialog draws nothing
      // here. open_dialog stays Compare in that case, which also keeps the startup dialog away.
      if (compare_dialog) compare_dialog(ctx, view, working, actions);
      return;
    case OpenDialog::Preferences:
      preferences_dialog(ctx, view, working, actions);
      return;
    case OpenDialog::About:
      about_dialog(ctx, view, working);
      return;
    case OpenDialog::None:
      // The flag survives while another dialog is open, so a startup dialog covered by Preferences
      // or About returns once that one closes.
      if (working.show_startup) startup_dialog(ctx, view, working, actions);
      return;
  }
}

}  // namespace korvane::ui::shell
