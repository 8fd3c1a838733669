#include "ui/wall/tile_layout.hpp"

#include <algorithm>
#include <cmath>

#include "common/decimal.hpp"

namespace korvane::ui::wall {


using orvex::ButtonVariant;
using orvex::Rect;
using orvex::Tone;
using orvex::Vec2;

StatePresentation state_presentation(std::optional<LiveState> state) {
  switch (state.value_or(LiveState::Standby)) {
    case LiveState::Connecting: return {"wall.badge_connecting", Tone::accent, "wall.connecting", false};
    case LiveState::Live: return {"wall.badge_live", Tone::success, "wall.awaiting_frame", false};
    case LiveState::Reconnecting: return {"wall.badge_reconnecting", Tone::warning, "wall.reconnecting", false};
    case LiveState::Error: return {"wall.badge_error", Tone::danger, "wall.stream_error", true};
    case LiveState::Standby: break;
  }
  return {"wall.badge_standby", Tone::neutral, "wall.standby", false};
}

std::string tile_stream_label(const LiveStatus* status, TransportPreference transport) {
  if (status == nullptr || status->state != LiveState::Live) return std::string(kit::transport_label(transport));
  return std::to_string(status->width) + "\u00D7" + std::to_string(status->height) + " \u00B7 " +
         common::fixed(double(status->fps), 1) + " fps";
}

Vec2 tile_content_size(Vec2 cell) { return {std::max(cell.x - 16.0f, 160.0f), std::max(cell.y - 16.0f, 160.0f)}; }

Vec2 tile_video_size(Vec2 cell) { return {tile_content_size(cell).x, std::max(cell.y - 90.0f, 90.0f)}; }

Rect tile_picture_rect(const Rect& video_area) {
  constexpr float wide = 16.0f / 9.0f;
  const Rect inner = video_area.shrink(1.0f);
  const float w = inner.width();
  const float h = inner.height();
  const Vec2 size = w / std::max(h, 1.0f) > wide ? Vec2{h * wide, h} : Vec2{w, w / wide};
  return Rect::from_center_size(inner.center(), size);
}

std::string_view tile_message(const LiveStatus* status, std::string_view sanitized_url) {
  if (status != nullptr && !status->message.empty()) return status->message;
  return sanitized_url;
}

std::size_t tile_message_limit(float video_width) {
  return std::size_t(std::max((video_width - 32.0f) / 6.6f, 16.0f));
}

std::string shorten_to(std::string_view text, std::size_t limit) {
  // Scalar values start at every byte that is not a UTF-8 continuation byte.
  std::size_t scalars = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (scalars + 1 == limit) cut = i;
    ++scalars;
  }
  if (scalars <= limit || limit == 0) return std::string(text);
  return std::string(text.substr(0, cut)) + "\u2026";
}

TileBorder tile_border(bool recording, bool selected) {
  if (recording) return {TileBorder::Role::danger, 1.5f};
  if (selected) return {TileBorder::Role::accent, 1.5f};
  return {TileBorder::Role::border, 1.0f};
}

std::vector<TileControl> tile_controls(bool active, bool recording, bool has_picture) {
  using Kind = TileControl::Kind;
  std::vector<TileControl> controls;
  if (active) {
    controls.push_back({Kind::stop, "bar.stop", 106, ButtonVariant::Ghost, true});
  } else {
    controls.push_back({Kind::watch, "wall.watch", 104, ButtonVariant::Primary, true});
  }
  controls.push_back({Kind::snapshot, "wall.snapshot", 130, ButtonVariant::Ghost, has_picture});
  if (recording) {
    controls.push_back({Kind::stop_record, "wall.stop_rec", 106, ButtonVariant::DangerSoft, true});
  } else {
    controls.push_back({Kind::record, "wall.record", 107, ButtonVariant::Ghost, true});
  }
  controls.push_back({Kind::diagnose, "wall.diagnose", 177, ButtonVariant::Secondary, true});
  return controls;
}

ControlLabels control_labels(float row_width, std::span<const float> labelled_widths, float icon_width) {
  if (labelled_widths.empty()) return ControlLabels::all;
  const float gaps = kControlSpacing * float(labelled_widths.size() - 1);
  float labelled = gaps;
  for (const float w : labelled_widths) labelled += w;
  if (labelled <= row_width) return ControlLabels::all;
  const float icons_then_diagnose = icon_width * float(labelled_widths.size() - 1) + gaps + labelled_widths.back();
  return icons_then_diagnose <= row_width ? ControlLabels::diagnose_only : ControlLabels::none;
}

WallAction tile_action(TileControl::Kind kind, const std::string& camera_id) {
  switch (kind) {
    case TileControl::Kind::watch: return action::WatchCamera{camera_id};
    case TileControl::Kind::stop: return action::StopCamera{camera_id};
    case TileControl::Kind::snapshot: return action::SnapshotCamera{camera_id};
    case TileControl::Kind::record:
    case TileControl::Kind::stop_record: return action::ToggleRecording{camera_id};
    case TileControl::Kind::diagnose: break;
  }
  return action::DiagnoseCamera{camera_id};
}

}  // namespace korvane::ui::wall
