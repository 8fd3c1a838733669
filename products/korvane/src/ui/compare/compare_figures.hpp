#pragma once
// The numbers and texts of the A/B compare dialog: header and card widths, the endpoint meta
// line, the summary line's case, the four key-figure comparisons with their bars, the diff
// table's height, labels and delta badges, and the Markdown diff.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/compare/comparison.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "theme/theme.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::ui::compare {

struct PairWidths {
  float first = 0;
  float second = 0;
  friend bool operator==(const PairWidths&, const PairWidths&) = default;
};
// The header cards beside a 42-px swap column: T = max(available, 520) − 42, A floor(T / 2).
PairWidths header_widths(float available);
// The two step cards of the empty state, 10 px apart: T = max(available, 460) − 10.
PairWidths step_widths(float available);
// The leading space before the empty state's two 172-px buttons, in 1/32 px.
float empty_buttons_lead(float available);
// Three cards of floor((W − 24) / 4) and the fourth taking the rest, W = max(available, 520).
std::array<float, 4> kpi_card_widths(float available);

// "{video spec summary} · {transport or —} · {:.0} kbps".
std::string endpoint_meta(const domain::StreamSession& session);

struct SummaryLine {
  std::string text;
  orvex::Color colour;       // bar and icon
  orvex::Color fill;
  orvex::Color icon_colour;
  std::uint8_t icon = 0;
  std::vector<std::pair<std::string, orvex::Tone>> badges;  // left to right
};
SummaryLine summary_line(const domain::compare::ComparisonReport& report, const orvex::i18n::Catalog& catalog,
                         const orvex::Theme& theme);

struct CompareColors {
  orvex::Color amber, success, danger, track;
};
CompareColors compare_colors(bool dark);

struct KpiComparison {
  std::string label;
  std::string value;
  std::string delta;
  std::string caption;
  float fraction_a = 0;
  float fraction_b = 0;
  orvex::Tone tone = orvex::Tone::neutral;
  friend bool operator==(const KpiComparison&, const KpiComparison&) = default;
};
std::array<KpiComparison, 4> kpi_comparisons(const domain::StreamSession& a, const domain::StreamSession& b,
                                             const orvex::i18n::Catalog& catalog);
KpiComparison loss_comparison(double a, double b, const orvex::i18n::Catalog& catalog);
KpiComparison jitter_comparison(double a, double b, const orvex::i18n::Catalog& catalog);
KpiComparison idr_comparison(std::optional<double> a, std::optional<double> b, const orvex::i18n::Catalog& catalog);
KpiComparison corrupt_comparison(std::uint64_t a_corrupted, std::uint64_t a_total, std::uint64_t b_corrupted,
                                 std::uint64_t b_total, const orvex::i18n::Catalog& catalog);
orvex::Color kpi_tone_colour(orvex::Tone tone, const orvex::Theme& theme);

// min(n × 21.5 + 4, 230), at least 96.
float table_height(std::size_t rows);
std::string_view delta_key(domain::compare::DeltaStatus delta);
std::string_view delta_markdown(domain::compare::DeltaStatus delta);
orvex::Tone delta_tone(domain::compare::DeltaStatus delta);
std::string metric_label(const orvex::i18n::Catalog& catalog, std::string_view metric);
std::string category_label(const orvex::i18n::Catalog& catalog, std::string_view category);
std::string diff_markdown(const orvex::i18n::Catalog& catalog, const domain::compare::ComparisonReport& report);

}  // namespace korvane::ui::compare
