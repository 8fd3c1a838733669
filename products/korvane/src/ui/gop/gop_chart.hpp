#pragma once
// The GOP bar chart: one bar per access unit of a window (height by size, colour by frame
// kind, loss and corruption marked), the selected unit outlined, and a hover line. Keeps no
// state; the caller applies the click or key it returns.
#include <cstdint>
#include <optional>
#include <span>

#include "domain/session_records.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"
#include "ui/kit/chart_frame.hpp"

namespace korvane::ui::gop {

// Returns the unit whose column got a primary click in this pass, or that the keyboard picked
// while the chart has the focus: Left and Right step one unit from the selection, Home and End go
// to the first and the last unit, Space and Enter choose the selected one. A pick outside the
// window is the caller's to bring into view.
std::optional<kit::ChartPick> paint_gop_chart(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                                             std::span<const domain::AccessUnitFrame> units,
                                             std::optional<std::uint64_t> selected, std::uint64_t window_start,
                                             std::uint64_t window_len, float height);

}  // namespace korvane::ui::gop
