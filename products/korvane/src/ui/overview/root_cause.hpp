#pragma once
// The root cause card (verdict badge and headline, action bar, root cause and fix) and the
// dual-transport proof card of the overview.
#include <optional>
#include <string>

#include "domain/diagnosis/diagnosis.hpp"
#include "i18n/catalog.hpp"
#include "theme/theme.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"
#include "ui/overview/page_context.hpp"
#include "ui/kit/page_palette.hpp"
#include "ui/kit/verdict_tone.hpp"

namespace korvane::ui::overview {

using kit::PagePalette;

using kit::verdict_tone;
orvex::Color stripe_color(domain::Severity severity, const orvex::Theme& theme, const PagePalette& palette);
// The stripe painted over the card frame's left edge.
orvex::Rect stripe_rect(const orvex::Rect& frame);

// A copy of a live source: what the Watch button needs.
struct LiveSource {
  std::string sanitized_url;
  domain::TransportPreference transport = domain::TransportPreference::AutoDual;
};
std::optional<LiveSource> live_source(const domain::ProbeSource& source);

// The buttons of the action bar, right to left.
enum class BarButton : std::uint8_t { CopySummary, Compare, PinBaseline, Watch };
std::vector<BarButton> action_bar_buttons(bool baseline_set, bool live);
// What a click on a button does: an action to queue, or (Compare) the dialog to open.
void apply_bar_click(BarButton button, const std::optional<LiveSource>& live, OverviewDraft& draft, ActionList& actions);

void show_root_cause_card(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const OverviewView& view,
                          OverviewDraft& draft, ActionList& actions);
void show_root_cause(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const OverviewView& view, OverviewDraft& draft,
                     ActionList& actions, const std::optional<LiveSource>& live, orvex::Tone tone);
void show_action_bar(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, bool baseline_set,
                     const std::optional<LiveSource>& live, OverviewDraft& draft, ActionList& actions);
void show_verdict_headline(orvex::Ui& ui, const domain::diagnosis::Diagnosis& diagnosis, orvex::Tone tone);

// The recommendation's colour: muted when UDP worked, green when only TCP did, red when neither.
orvex::Color recommendation_color(const domain::DualTransportSummary& dual, const orvex::Theme& theme,
                                  const PagePalette& palette);
void show_dual_transport(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::DualTransportSummary& dual);

}  // namespace korvane::ui::overview
