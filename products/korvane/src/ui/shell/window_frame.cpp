#include "ui/shell/window_frame.hpp"

#include <array>
#include <utility>

#include "services/i18n/app_catalog.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "components/status_bar/widget.hpp"
#include "components/window_chrome/chrome.hpp"
#include "fonts/install.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_view.hpp"
#include "ui/shell/dialog_host.hpp"
#include "ui/shell/drop_overlay.hpp"
#include "ui/shell/menu_rows.hpp"
#include "ui/shell/palette.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/shell/pages/page_table.hpp"
#include "ui/shell/title_bar.hpp"
#include "ui/shell/toolbar.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::MainFrame;
using model::NoticeKind;
using model::OpenDialog;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;
namespace action = model::action;
namespace split_pane = kit::split_pane;

using orvex::Rect;

namespace {

// The state and action parameters go unused but keep the signature that EmptyStateBody needs.
void default_empty_state(orvex::Ui& ui, const EmptyStateColors& colors, const orvex::i18n::Catalog& texts,
                         WorkspaceState&, std::vector<UiAction>&) {
  ui.set_item_spacing({ui.item_spacing().x, 8.0f});
  orvex::label::show(ui, texts.lookup("ov.empty_title"), orvex::fonts::heading_font_id(ui, 15.5f), colors.text);
  orvex::label::show(ui, texts.lookup("ov.empty_desc"), orvex::FontId::proportional(12.0f), colors.text_muted);
}

// A loaded session's verdict in one card: the diagnosis page's headline, root cause and next
// action, until the analysis pages draw the session themselves.
void session_verdict(orvex::Ui& ui, const WorkspaceView& view) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(ui.ctx());
  const Rect area = ui.available_rect();
  // Leaves 24 px on each side until the card reaches 720: an area 600 wide gives 552, one 1000
  // wide gives 720.
  const float width = std::min(area.width() - 48.0f, 720.0f);
  orvex::Ui column = ui.new_child(orvex::UiBuilder{}.with_max_rect(
      Rect{{area.center().x - width * 0.5f, area.min.y + 32.0f}, {area.center().x + width * 0.5f, area.max.y}}));
  orvex::Card card;
  card.width = width;
  card.size = 2;
  orvex::card::show(card, column, {}, [&](orvex::Ui& body) {
    body.set_item_spacing({body.item_spacing().x, 8.0f});
    orvex::label::show(body, view.session.source_label(), orvex::fonts::heading_font_id(body, 15.5f), theme.text);
    orvex::label::show(body, view.diagnosis.headline, orvex::FontId::proportional(13.0f), theme.text);
    orvex::label::show(body, texts.lookup("ov.root_cause"), orvex::fonts::heading_font_id(body, 12.0f), theme.text_muted);
    orvex::label::show(body, view.diagnosis.root_cause, orvex::FontId::proportional(12.0f), theme.text);
    orvex::label::show(body, texts.lookup("ov.next_action"), orvex::fonts::heading_font_id(body, 12.0f), theme.text_muted);
    orvex::label::show(body, view.diagnosis.next_action, orvex::FontId::proportional(12.0f), theme.text);
  });
}

void default_wall_grid(orvex::Ui& ui, orvex::Color fill) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(ui.ctx());
  // Fills the whole pane but centres the text in a column 80 high and at most 520 wide: a pane of
  // 400 gives 372, one of 800 gives 520.
  const Rect area = ui.max_rect();
  ui.painter().rect_filled(area, orvex::CornerRadius{}, fill);
  orvex::Ui column = ui.new_child(orvex::UiBuilder{}.with_max_rect(
      Rect::from_center_size(area.center(), {std::min(area.width() - 28.0f, 520.0f), 80.0f})));
  column.set_item_spacing({column.item_spacing().x, 8.0f});
  orvex::label::show(column, texts.lookup("wall.empty_title"), orvex::fonts::heading_font_id(column, 15.5f), theme.text);
  orvex::label::show(column, texts.lookup("wall.empty_desc"), orvex::FontId::proportional(12.0f), theme.text_muted);
}

void default_wall(orvex::Ui& ui, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  split_pane::show(
      ui, split_pane::live_wall,
      [&](orvex::Ui& dock) { dock.painter().rect_filled(dock.max_rect(), orvex::CornerRadius{}, theme.surface); },
      [&](orvex::Ui& grid) { default_wall_grid(grid, theme.background); });
}

// Keeps only the facts source and the page table. Whatever must last from pass to pass, such as
// the open dialog, the focus request and the status timeout, lives in WorkspaceState.
class WindowFrame final : public MainFrame {
 public:
  WindowFrame(WindowFactsSource window, WorkspacePages pages) : window_(std::move(window)), pages_(std::move(pages)) {}

  std::vector<UiAction> draw(orvex::Ui& root, const WorkspaceView& view, WorkspaceState& working) override {
    std::vector<UiAction> actions;
    orvex::Context& ctx = root.ctx();
    // Read once, so the whole pass works with the same facts. An empty source gives the defaults:
    // not maximized, focused, system scheme unknown.
    const WindowFacts window = window_ ? window_() : WindowFacts{};
    const orvex::Theme palette = app_theme(palette_is_dark(view.settings.theme, window.system_dark));
    // Must come before any drawing: the parts look their theme up through theme::for_ui.
    orvex::theme::install_for_frame(palette, root);
    // Asked for by an earlier frame: this frame shows the page it meant.
    const bool focus_page = std::exchange(working.focus_page, false);

    if (title_bar_menus(root, view, working, actions, {window.maximized, window.focused}, pages_.pages)) {
      // Quit is only queued; the rest of the pass still draws and may add more actions after it.
      actions.emplace_back(action::Quit{});
    }
    const Rect below_title{{root.max_rect().min.x, root.max_rect().min.y + title_bar::height}, root.max_rect().max};
    root.set_max_rect(below_title);

    status_bar(root, view, working, actions);

    const float toolbar_height = toolbar_panels(root, view, working, actions, pages_.pages);
    // The bottom corner is read from root again, not from below_title, so space the status bar or
    // toolbar has taken from root's rectangle stays taken.
    root.set_max_rect(Rect{{below_title.min.x, below_title.min.y + toolbar_height}, root.max_rect().max});

    // Runs before the page is drawn, so a key consumed here is gone when the page reads its input.
    // It also runs after the title bar and toolbar, so a dialog they open in the working state
    // already holds the shortcuts back.
    if (working.open_dialog == OpenDialog::None && !working.show_startup) frame_shortcuts(ctx, view, working, pages_.pages, actions);

    const Rect workspace = root.max_rect();
    root.painter().rect_filled(workspace, orvex::CornerRadius{}, palette.background);
    orvex::Ui panel = root.new_child(orvex::UiBuilder{}.with_id_salt("korvane-workspace").with_max_rect(workspace));
    // Keeps the page from painting over the bars around it.
    panel.set_clip_rect(workspace.intersect(root.clip_rect()));
    // Taken just before the page draws, so that focus_first_stop_since skips the stops of the
    // title bar and toolbar.
    const std::size_t stops_before_page = ctx.focus_stop_count();
    // Follows view.tab, so a SelectTab pushed in this pass does not change the page being drawn. A
    // tab without a row leaves the bare background, and a row's draw must not be empty, since
    // calling an empty std::function throws.
    for (const WorkspacePage& page : pages_.pages) {
      if (page.tab == view.tab) page.draw(panel, view, working, actions);
    }
    // The request was taken and cleared at the start of the pass, so one raised since then waits
    // for the next pass. With a dialog or the startup screen up, the request is dropped, not
    // postponed.
    if (focus_page && working.open_dialog == OpenDialog::None && !working.show_startup) {
      ctx.focus_first_stop_since(stops_before_page);
    }

    // Comes after the page, so a dialog the page has just opened is handled in this same pass.
    dialog_host(ctx, view, working, actions, pages_.compare_dialog);

    // Reads open_dialog after the dialog host, so a dialog closed in this pass no longer holds the
    // overlay back.
    if (view.hovered_file && working.open_dialog == OpenDialog::None) {
      const orvex::i18n::Catalog texts = services::i18n::app_catalog(ctx);
      const orvex::i18n::FormatArg args[] = {{"file", *view.hovered_file}};
      show_drop_overlay(ctx, workspace, palette, texts.lookup_format("drop.overlay", args));
    }

    orvex::window_chrome::edge_resize(ctx, orvex::WindowStateFlags{window.maximized, false});
    return actions;
  }

 private:
  void status_bar(orvex::Ui& root, const WorkspaceView& view, WorkspaceState& working, std::vector<UiAction>& actions) {
    orvex::StatusBar bar;
    bar.id = "korvane-statusbar";
    bar.message = view.headline;
    bar.tone = status_tone(view);
    bar.right_text = view.live_streams_text;
    const orvex::Response shown = orvex::status_bar::show(root, bar);
    // The whole bar becomes a click target, but only while there is a notice to dismiss.
    if (view.notice) {
      const orvex::Response target =
          root.ctx().interact(shown.rect, root.clip_rect(), orvex::Id::from_name("korvane-status-dismiss"),
                              orvex::Sense::pointer_click(), true, root.access_parent());
      if (target.clicked_by(orvex::PointerButton::Primary)) actions.emplace_back(action::DismissNotice{});
    }
    // Only Info and Success notices are handed to the timeout. For other kinds the message stays
    // empty, so they do not expire here.
    std::optional<orvex::status_bar::timeout::Message> message;
    if (view.notice && (view.notice->kind == NoticeKind::Info || view.notice->kind == NoticeKind::Success)) {
      message = orvex::status_bar::timeout::Message{view.notice->title, view.notice->text};
    }
    // Called on every pass, with an empty message too, because the timeout keeps its state in
    // working between passes.
    if (orvex::status_bar::timeout::message_expired(working.status_timeout, root.ctx(), message)) {
      actions.emplace_back(action::DismissNotice{});
    }
  }

  WindowFactsSource window_;
  WorkspacePages pages_;
};

}  // namespace

// Starts from the product table and replaces only the drawing functions, so tabs, icons, text keys
// and their order stay those of the product.
WorkspacePages default_pages() {
  WorkspacePages pages = pages::product_pages();
  const EmptyStateBody empty = default_empty_state;
  // Captures by value because the copies stored in the rows outlive this function.
  const PageBody placeholder = [empty](orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                                       std::vector<UiAction>& actions) {
    if (std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value)) {
      analysis_placeholder_card(ui, view, working, actions, empty);
    } else {
      session_verdict(ui, view);
    }
  };
  for (WorkspacePage& page : pages.pages) {
    // The explicit PageBody gives both branches one type; a bare function and a closure have none
    // in common here.
    page.draw = page.tab == WorkspaceTab::LiveWall ? PageBody(default_wall) : placeholder;
  }
  // Without the comparison page the dialog has nothing to show: it closes at once.
  pages.compare_dialog = [](orvex::Context&, const WorkspaceView&, WorkspaceState& working, std::vector<UiAction>&) {
    // Left set, the value would keep the window's shortcuts and the drop overlay switched off.
    working.open_dialog = OpenDialog::None;
  };
  return pages;
}

// The returned source holds a reference, so the window services must outlive it and the frame that
// owns it. It asks them again on each call. Here system_dark always has a value, and any scheme
// other than dark reads as false.
WindowFactsSource window_facts_of(const platform::WindowServices& window) {
  return [&window] {
    return WindowFacts{window.maximized(), window.focused(), window.color_scheme() == platform::ColorScheme::dark};
  };
}

std::unique_ptr<MainFrame> make_window_frame(WindowFactsSource window, WorkspacePages pages) {
  return std::make_unique<WindowFrame>(std::move(window), std::move(pages));
}

void frame_shortcuts(orvex::Context& ctx, const WorkspaceView& view, const WorkspaceState& working,
                     PageRows pages, std::vector<UiAction>& actions) {
  orvex::InputState& input = ctx.input();
  // Returns whether the combination was pressed and, if so, takes it out of the input.
  const auto consume = [&](orvex::Key key, bool shift = false) {
    const orvex::KeyboardShortcut shortcut = command_shortcut(key, shift);
    return input.consume_shortcut(shortcut.modifiers, shortcut.key);
  };
  if (consume(orvex::Key::O)) actions.emplace_back(action::OpenCaptureDialog{});
  // The key is tested last, so Enter stays in the input for others while a probe is pending or the
  // URL does not allow one. The Overview tab is passed whatever tab is shown, so the answer does
  // not depend on the current page.
  if (!view.probe_pending && toolbar::main_action(false, WorkspaceTab::Overview, working.url).enabled &&
      consume(orvex::Key::Enter)) {
    actions.emplace_back(action::StartProbe{});
  }
  if (consume(orvex::Key::C, true)) actions.emplace_back(action::CopySummary{});
  // The tab shortcuts wait only while a text field is being edited: a focused row, button or
  // tab does not read Ctrl+digits.
  if (!ctx.editing_text()) {
    constexpr std::array<orvex::Key, 9> digits = {orvex::Key::Num1, orvex::Key::Num2, orvex::Key::Num3,
                                                  orvex::Key::Num4, orvex::Key::Num5, orvex::Key::Num6,
                                                  orvex::Key::Num7, orvex::Key::Num8, orvex::Key::Num9};
    // Digits follow the row's position in the page table: pages[0] answers to Num1. With six pages
    // Num7 to Num9 are not tested, and a tenth page would have no digit.
    for (std::size_t i = 0; i < std::min(digits.size(), pages.size()); ++i) {
      if (consume(digits[i])) actions.emplace_back(action::SelectTab{pages[i].tab});
    }
  }
}

orvex::Tone status_tone(const WorkspaceView& view) {
  // Relies on NoticeKind and Tone listing their values in matching order, one apart: kind 2 gives
  // tone 3. Reordering either enum changes the colours. A notice takes precedence over a running
  // probe.
  if (view.notice) return orvex::Tone(std::uint8_t(view.notice->kind) + 1);
  return view.probe_pending ? orvex::Tone::accent : orvex::Tone::neutral;
}

}  // namespace korvane::ui::shell
