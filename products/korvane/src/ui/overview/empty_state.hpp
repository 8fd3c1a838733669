#pragma once
// What the analysis tabs show before any stream is loaded: the pulse icon, a title, how to get
// a stream, and three buttons of one shared width (probe the typed URL or go to the live
// wall, open a capture, load the example trace).
#include <array>
#include <span>
#include <string_view>

#include "i18n/catalog.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview {


struct EmptyStateButton {
  std::string_view key;
  orvex::ButtonVariant tone;
  std::uint8_t icon;
  bool operator==(const EmptyStateButton&) const = default;
};
// The three buttons for the connection bar's URL field.
std::array<EmptyStateButton, 3> empty_state_buttons(std::string_view url);
OverviewAction empty_state_action(std::size_t position, const OverviewDraft& draft);

struct ButtonRow {
  float label_size = 12;   // f
  float row_height = 24;   // h
  float row_width = 340;   // A
  float button_width = 0;  // w
  float group_offset = 0;  // from the row's left edge
};
// From the measured label widths at f, the density and the available width.
ButtonRow empty_state_row(std::span<const float> label_widths, bool comfortable, float available_width);
float empty_state_label_size(bool comfortable);

void show_empty_state(orvex::Ui& ui, orvex::Color text, orvex::Color text_muted, orvex::Color accent_strong,
                      const orvex::i18n::Catalog& catalog, const OverviewDraft& draft, bool comfortable, ActionList& actions);

}  // namespace korvane::ui::overview
