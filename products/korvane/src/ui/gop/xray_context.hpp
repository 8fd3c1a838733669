#pragma once
// What the GOP x-ray page reads in a pass, the three draft fields it edits (selection, window
// start, zoom) and the one action it may queue: the raw Annex-B export.
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "backend/export/export_session.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::gop {

struct XrayView {
  const domain::StreamSession& session;
  orvex::i18n::Catalog catalog;
};

inline constexpr std::uint64_t kDefaultZoom = 64;

struct XrayDraft {
  std::optional<std::uint64_t> selected_frame;
  std::uint64_t gop_window_start = 0;
  std::uint64_t gop_zoom = kDefaultZoom;
};

namespace action {
// The shell asks for a file name and writes the session's Annex-B bytes (.h264 or .h265).
struct Export {
  backend::exports::ExportKind kind = backend::exports::ExportKind::AnnexB;
  bool operator==(const Export&) const = default;
};
}  // namespace action

using XrayAction = std::variant<action::Export>;
using ActionList = std::vector<XrayAction>;

// The shell's placeholder for a session without a stream (probe progress or the empty state).
using Placeholder = std::function<void(orvex::Ui&)>;

}  // namespace korvane::ui::gop
