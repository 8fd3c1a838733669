#pragma once
// The GOP bar chart: one bar per access unit of a window (height by size, colour by frame
// kind, loss and corruption marked), the selected unit outlined, and a hover line. Keeps no
// state; the caller applies the click it returns.
#include <cstdint>
#include <optional>
#include <span>

#include "domain/session_records.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::gop {

// Returns the `index` of the unit whose column got a primary click in this pass.
std::optional<std::uint64_t> paint_gop_chart(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                                             std::span<const domain::AccessUnitFrame> units,
                                             std::optional<std::uint64_t> selected, std::uint64_t window_start,
                                             std::uint64_t window_len, float height);

}  // namespace korvane::ui::gop
