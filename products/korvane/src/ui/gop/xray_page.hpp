#pragma once
// The GOP x-ray page (workspace tab 2): a header card with the export button, the legend, the
// zoomable GOP chart and its paging row, over the codec spec card beside the access-unit
// inspector. It keeps nothing but the three draft fields it edits.
#include "toolkit/ui.hpp"
#include "ui/gop/xray_context.hpp"

namespace korvane::ui::gop {

void show_page(orvex::Ui& ui, const XrayView& view, XrayDraft& draft, ActionList& actions, const Placeholder& placeholder);
void show_chart_navigation(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, std::uint64_t unit_count, XrayDraft& draft);
void show_extract_button(orvex::Ui& ui, const XrayView& view, ActionList& actions);
void show_legend(orvex::Ui& ui, const orvex::i18n::Catalog& catalog);

void show_spec_card(orvex::Ui& ui, const XrayView& view);
void show_frame_inspector(orvex::Ui& ui, const XrayView& view, const XrayDraft& draft);

}  // namespace korvane::ui::gop
