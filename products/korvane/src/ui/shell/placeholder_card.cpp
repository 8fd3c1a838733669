/*
 * Centres a card in the free region of an analysis tab and lets connecting_card_body fill it. The
 * region is first raised to a minimum area, and both the space reserved in the layout and the
 * card's position are computed from that same raised size.
 */
#include "ui/shell/placeholder_card.hpp"

#include <algorithm>
#include <cmath>

#include "services/i18n/app_catalog.hpp"
#include "components/card/widget.hpp"
#include "ui/shell/probe_progress.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

using orvex::Rect;
using orvex::Vec2;

namespace placeholder {

Rect card_rect(const Rect& region, bool probe_pending) {
  const Vec2 area{std::max(region.width(), min_area.x), std::max(region.height(), min_area.y)};
  const Vec2 center = Rect::from_min_size(region.min, area).center();
  // Leaves 24 on each side up to a limit of 580: an area 500 wide gives 452, one 800 wide gives
  // 580.
  const float width = std::min(area.x - 48.0f, 580.0f);
  const float height = probe_pending ? 192.0f : 184.0f;
  return Rect::from_center_size(center, {width, height});
}

}  // namespace placeholder

void analysis_placeholder_card(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                               std::vector<UiAction>& actions, const EmptyStateBody& empty_state) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(ui.ctx());
  const Rect region = ui.available_rect();
  const Vec2 area{std::max(region.width(), placeholder::min_area.x), std::max(region.height(), placeholder::min_area.y)};
  // Reserves the whole area, not just the card. The size must match the one card_rect works out,
  // or the card would sit off centre in its space.
  ui.allocate_exact_size(area, orvex::Sense::hover());
  const Rect card_rect = placeholder::card_rect(region, view.probe_pending);

  orvex::Ui card_ui = ui.new_child(orvex::UiBuilder{}.with_id_salt("analysis-placeholder").with_max_rect(card_rect));
  orvex::Card card;
  // In a region of unbounded width the centre lies at infinity and the card's width is no longer a
  // finite number; the card then keeps its default width. Otherwise a narrow result such as 52 is
  // raised to 72.
  if (std::isfinite(card_rect.width())) card.width = std::max(card_rect.width(), 72.0f);
  card.min_height = card_rect.height();
  card.size = 2;
  card.corner_radius = 10;
  card.elevated = false;
  card.bordered = true;
  const EmptyStateColors colors{theme.text, theme.text_muted, theme.accent_strong};
  orvex::card::show(card, card_ui, {}, [&](orvex::Ui& body) {
    connecting_card_body(body, view, texts, colors, working, actions, empty_state);
  });
}

}  // namespace korvane::ui::shell
