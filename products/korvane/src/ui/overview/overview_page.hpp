#pragma once
// The diagnosis overview page (workspace tab 1): root cause and action bar, four key-figure
// tiles, the handshake ladder beside the telemetry scope and GOP preview, the dual-transport
// proof, and the findings beside the verification recipes, in one vertical scroll area.
#include <array>

#include "toolkit/ui.hpp"
#include "ui/overview/kpi_tiles.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview {


// Without a stream the page is the shell's placeholder card.
void show_page(orvex::Ui& ui, const OverviewView& view, OverviewDraft& draft, ActionList& actions,
               const Placeholder& placeholder, const GopChart& gop_chart);
void show_body(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const OverviewView& view, OverviewDraft& draft,
               ActionList& actions, const GopChart& gop_chart);
void show_kpi_cards(orvex::Ui& ui, const std::array<KpiTile, 4>& tiles, float tile_width);

}  // namespace korvane::ui::overview
