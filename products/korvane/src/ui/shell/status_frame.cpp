/*
 * Paints a whole window page from the view: a themed background, three lines of text, a row of
 * buttons and, while a file hovers, a drop hint. Nothing is carried out here: draw collects the
 * clicks as actions and returns them, and it leaves the workspace state untouched. The catalog
 * made at the end is not used by the drawing, which takes its texts from the view or spells them
 * out.
 */
#include "ui/shell/status_frame.hpp"

#include <array>

#include "components/accessibility/widget_access.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "theme/theme.hpp"

namespace korvane::ui::shell {
namespace {

constexpr std::array<orvex::i18n::CatalogEntry, 3> kTexts = {{
    {"status.live_badge", "{count} LIVE"},
    {"status.live_streams", "{count} live streams"},
    {"wall.window_title", "Live Camera Monitor"},
}};

// The text is passed again because the response carries only the label's id; give it the same
// string that was drawn.
void report_label(orvex::Ui& ui, const orvex::Response& response, std::string_view text) {
  orvex::accessibility::label_info(ui.ctx(), response.id, text);
}

class StatusFrame final : public MainFrame {
 public:
  std::vector<UiAction> draw(orvex::Ui& root, const WorkspaceView& view, WorkspaceState&) override {
    std::vector<UiAction> actions;
    // A setting other than Light gives the dark theme.
    const orvex::Theme theme = view.settings.theme == app::settings::AppTheme::Light ? orvex::Theme::light_theme()
                                                                                      : orvex::Theme::dark_theme();
    // The buttons below are given no theme, unlike the labels, so it is installed before the page
    // is made.
    orvex::theme::install_for_frame(theme, root);
    root.painter().rect_filled(root.max_rect(), orvex::CornerRadius{}, theme.background);

    orvex::Ui page = root.new_child(orvex::UiBuilder{}.with_id_salt("korvane-status-frame").with_max_rect(
        root.max_rect().shrink(24.0f)));
    report_label(page, orvex::label::show(page, "Korvane", orvex::FontId::proportional(22.0f), theme.text),
                 "Korvane");
    page.add_space(8.0f);
    report_label(page, orvex::label::show(page, view.headline, orvex::FontId::proportional(15.0f), theme.text),
                 view.headline);
    report_label(page,
                 orvex::label::show(page, view.live_streams_text, orvex::FontId::monospace(12.0f), theme.text_muted),
                 view.live_streams_text);
    page.add_space(16.0f);
    page.horizontal([&](orvex::Ui& row) {
      orvex::Button open;
      open.label = "Open capture\u2026";
      open.tone = orvex::ButtonTone::Primary;
      if (orvex::button::show(row, open).clicked()) actions.emplace_back(action::OpenCaptureDialog{});
      orvex::Button sample;
      sample.label = "Load example trace";
      if (orvex::button::show(row, sample).clicked()) actions.emplace_back(action::LoadSample{});
      // Stop takes a place in the row only while a probe is pending, so Quit moves right to make
      // room for it.
      if (view.probe_pending) {
        orvex::Button stop;
        stop.label = "Stop";
        if (orvex::button::show(row, stop).clicked()) actions.emplace_back(action::StopProbe{});
      }
      orvex::Button quit;
      quit.label = "Quit";
      if (orvex::button::show(row, quit).clicked()) actions.emplace_back(action::Quit{});
    });
    // The file name is optional and is dereferenced only inside this branch.
    if (view.hovered_file) {
      page.add_space(16.0f);
      const std::string hint = "Drop " + *view.hovered_file + " to inspect PCAP or .kvsession";
      report_label(page, orvex::label::show(page, hint, orvex::FontId::proportional(15.0f), theme.accent), hint);
    }
    return actions;
  }
};

}  // namespace

std::unique_ptr<MainFrame> make_status_frame() { return std::make_unique<StatusFrame>(); }

orvex::i18n::Catalog status_frame_catalog() { return orvex::i18n::Catalog{kTexts, {}, orvex::i18n::Language::English}; }

}  // namespace korvane::ui::shell
