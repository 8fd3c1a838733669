#pragma once
// The bitrate, jitter and packet-loss oscilloscope card of the overview, and beside it in the
// same column the GOP preview card.
#include <span>

#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview {


void show_scope(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session);
void scope_bitrate_badge(orvex::Ui& ui, const domain::StreamSession& session);
void paint_scope_chart(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const domain::TelemetryPoint> points,
                       float height);

void show_gop_preview(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, ActionList& actions,
                      const domain::StreamSession& session, OverviewDraft& draft, const GopChart& gop_chart);
void open_gop_button(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, ActionList& actions);

// The scope card above the GOP preview card, 10 px apart.
void show_scope_and_gop_column(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                               OverviewDraft& draft, ActionList& actions, const GopChart& gop_chart);

}  // namespace korvane::ui::overview
