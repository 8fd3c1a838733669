/*
 * Works out what a camera tile shows from its status, cell size and flags, without drawing or
 * keeping state between calls. Texts come through the catalog and text widths through a caller's
 * measuring function, which must use the font that paints the text. Sizes go from the cell to the
 * content, the video area and the fitted picture. The message and the accessible description share
 * tile_message, so both report a failure alike. For the control row, tile_controls gives the
 * buttons, control_labels decides which keep their labels, and tile_action turns a clicked one
 * into an action. A null status is accepted throughout and reads as a camera that is not live.
 */
#include "ui/wall/tile_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "common/decimal.hpp"

namespace korvane::ui::wall {


using orvex::ButtonVariant;
using orvex::Rect;
using orvex::Tone;
using orvex::Vec2;

// The switch has no default, so compilers can warn when a state is added without a case. Standby
// breaks out to the return below, which an absent status also reaches.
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

// The null test must come first, as the second test reads the status. A live 1920 by 1080 stream
// at 25 gives "1920×1080 · 25.0 fps".
std::string tile_stream_label(const LiveStatus* status, TransportPreference transport) {
  if (status == nullptr || status->state != LiveState::Live) return std::string(kit::transport_label(transport));
  return std::to_string(status->width) + "\u00D7" + std::to_string(status->height) + " \u00B7 " +
         common::fixed(double(status->fps), 1) + " fps";
}

// The 16 is the 8 px margin on both sides. A 300 × 170 cell gives 284 × 160, as 154 is raised to
// the minimum.
Vec2 tile_content_size(Vec2 cell) { return {std::max(cell.x - 16.0f, 160.0f), std::max(cell.y - 16.0f, 160.0f)}; }

// The width comes from tile_content_size, so the video lines up with the rest of the tile. A 320 ×
// 240 cell gives 304 × 150.
Vec2 tile_video_size(Vec2 cell) { return {tile_content_size(cell).x, std::max(cell.y - 90.0f, 90.0f)}; }

Rect tile_picture_rect(const Rect& video_area) {
  constexpr float wide = 16.0f / 9.0f;
  const Rect inner = video_area.shrink(1.0f);
  const float w = inner.width();
  const float h = inner.height();
  // The tighter side decides. An inner area of 320 × 150 is wider than 16:9, so the height rules
  // and the picture is about 266.7 × 150; 304 × 200 is narrower, so the width rules and it is 304
  // × 171. Taking the height as at least 1 avoids a division by zero.
  const Vec2 size = w / std::max(h, 1.0f) > wide ? Vec2{h * wide, h} : Vec2{w, w / wide};
  return Rect::from_center_size(inner.center(), size);
}

std::string_view failure_key(services::live_monitor::FailureReason reason) {
  using services::live_monitor::FailureReason;
  switch (reason) {
    case FailureReason::timed_out: return "wall.reason_timed_out";
    case FailureReason::refused: return "wall.reason_refused";
    case FailureReason::not_found: return "wall.reason_not_found";
    case FailureReason::unauthorized: return "wall.reason_unauthorized";
    case FailureReason::forbidden: return "wall.reason_forbidden";
    case FailureReason::not_rtsp: return "wall.reason_not_rtsp";
    case FailureReason::none:
    case FailureReason::other: break;
  }
  // None and other both come back empty, so a caller has to tell them apart itself, as
  // tile_message does.
  return {};
}

std::string tile_message(const LiveStatus* status, std::string_view sanitized_url, const orvex::i18n::Catalog& catalog) {
  if (status == nullptr) return std::string(sanitized_url);
  // A failure is looked at before the state, so a reconnecting camera with a known reason shows
  // that reason, not its attempt number.
  if (const std::string_view key = failure_key(status->failure); !key.empty()) return std::string(catalog.lookup(key));
  if (status->failure == services::live_monitor::FailureReason::other) return status->failure_message;
  // Attempt 0 is not worth a number and falls through to the status's message or the URL.
  if (status->state == LiveState::Reconnecting && status->reconnect_attempt > 0) {
    const std::string attempt = std::to_string(status->reconnect_attempt);
    const orvex::i18n::FormatArg args[] = {{"attempt", attempt}};
    return catalog.lookup_format("wall.reconnect_attempt", args);
  }
  return std::string(status->message.empty() ? sanitized_url : std::string_view(status->message));
}

namespace {

std::size_t scalar_length(std::string_view text, std::size_t at) {
  // Starts at 1 and adds the UTF-8 continuation bytes that follow, so "é" gives 2 and "…" gives 3.
  // The result is never 0, so a loop stepping by it moves on even through malformed text.
  std::size_t length = 1;
  while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
  return length;
}

// The longest start of `text` (cut after a blank, else between scalar values) that fits.
std::size_t fitting_prefix(std::string_view text, float max_width, const MeasureText& measure) {
  std::size_t last_blank = 0;
  std::size_t last_scalar = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = at + scalar_length(text, at);
    // Measures the whole prefix each time instead of adding up single widths, and stops at the
    // first one that is too wide.
    if (measure(text.substr(0, next)) > max_width) break;
    last_scalar = next;
    // The cut falls after the blank, which stays on this line until fit_lines trims it.
    if (text[at] == ' ') last_blank = next;
    at = next;
  }
  // Text that fits whole is tested first; otherwise it would be broken at its last blank for no
  // reason.
  if (last_scalar == text.size()) return text.size();
  if (last_blank > 0) return last_blank;
  // Without a blank the cut falls inside the word, and it takes at least one scalar value even if
  // that is too wide. A cut of 0 would make fit_lines add empty lines until its limit.
  return std::max<std::size_t>(last_scalar, std::min(text.size(), scalar_length(text, 0)));
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// `text` cut so that it and "…" fit.
std::string elided(std::string_view text, float max_width, const MeasureText& measure) {
  constexpr std::string_view kEllipsis = "\u2026";
  std::size_t keep = text.size();
  // Trimmed before measuring, so a cut after a blank gives "Front…" and not "Front …". If nothing
  // fits, keep reaches 0 and the ellipsis stands alone, however narrow the space.
  while (keep > 0 && measure(std::string(trim_blanks(text.substr(0, keep))) + std::string(kEllipsis)) > max_width) {
    // Steps back one byte, then over continuation bytes, so the cut lands on the start of a scalar
    // value and never splits one.
    do --keep;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80);
  }
  return std::string(trim_blanks(text.substr(0, keep))) + std::string(kEllipsis);
}

}  // namespace

std::vector<std::string> fit_lines(std::string_view text, float max_width, std::size_t max_lines,
                                   const MeasureText& measure) {
  std::vector<std::string> lines;
  std::string_view rest = trim_blanks(text);
  while (!rest.empty() && lines.size() < max_lines) {
    // Only the last allowed line is elided. With room for 10 equally wide characters and two
    // lines, "Camera is not reachable" becomes "Camera is" and "not reach…". Blank text or a limit
    // of 0 gives no lines.
    if (lines.size() + 1 == max_lines && measure(rest) > max_width) {
      lines.push_back(elided(rest, max_width, measure));
      break;
    }
    const std::size_t cut = fitting_prefix(rest, max_width, measure);
    lines.emplace_back(trim_blanks(rest.substr(0, cut)));
    rest = trim_blanks(rest.substr(cut));
  }
  return lines;
}

std::string last_frame_text(const orvex::i18n::Catalog& catalog, std::chrono::system_clock::time_point at) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  // The reentrant form fills our own struct instead of the C library's shared one, so other
  // threads cannot overwrite it.
  localtime_r(&seconds, &local);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  const orvex::i18n::FormatArg args[] = {{"time", clock}};
  return catalog.lookup_format("wall.last_frame", args);
}

// No status counts as stale too, in line with the standby look it gets.
bool picture_is_stale(const LiveStatus* status) { return status == nullptr || status->state != LiveState::Live; }

std::string tile_access_description(const LiveStatus* status, std::string_view sanitized_url,
                                    const orvex::i18n::Catalog& catalog) {
  const StatePresentation look = state_presentation(status ? std::optional(status->state) : std::nullopt);
  std::string description = std::string(catalog.lookup(look.badge_key)) + ": ";
  if (status != nullptr && status->state == LiveState::Live) {
    // The picture size only: the frame rate in the message would change the node every second.
    return description + std::to_string(status->width) + "\u00D7" + std::to_string(status->height);
  }
  // Live cameras have already returned, so the last frame's time below is only added for a camera
  // that is not live.
  description += tile_message(status, sanitized_url, catalog);
  if (status != nullptr && status->last_frame_at) {
    description += " \u00B7 " + last_frame_text(catalog, *status->last_frame_at);
  }
  return description;
}

// Recording outranks selection: a tile that is both gets the danger border.
TileBorder tile_border(bool recording, bool selected) {
  if (recording) return {TileBorder::Role::danger, 1.5f};
  if (selected) return {TileBorder::Role::accent, 1.5f};
  return {TileBorder::Role::border, 1.0f};
}

// The row has four places in a fixed order, and a state change swaps a button in its place instead
// of moving the others. Diagnose must stay last, because control_labels treats the last width as
// its own.
std::vector<TileControl> tile_controls(bool active, bool recording, bool has_picture) {
  using Kind = TileControl::Kind;
  std::vector<TileControl> controls;
  if (active) {
    controls.push_back({Kind::stop, "bar.stop", 106, ButtonVariant::Ghost, true});
  } else {
    controls.push_back({Kind::watch, "wall.watch", 104, ButtonVariant::Primary, true});
  }
  // Without a picture the button stays in the row but disabled, so the row keeps its shape.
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
  // Also protects the subtraction below, where a size of 0 minus 1 would wrap to a huge number.
  if (labelled_widths.empty()) return ControlLabels::all;
  const float gaps = kControlSpacing * float(labelled_widths.size() - 1);
  float labelled = gaps;
  for (const float w : labelled_widths) labelled += w;
  if (labelled <= row_width) return ControlLabels::all;
  // With labelled widths 70, 90, 80 and 100 and icons of 28, the full row needs 355 with gaps, and
  // icons plus a labelled Diagnose need 199. A row of 360 keeps all labels, 250 keeps only
  // Diagnose's, and 180 keeps none. An exact fit counts as fitting.
  const float icons_then_diagnose = icon_width * float(labelled_widths.size() - 1) + gaps + labelled_widths.back();
  return icons_then_diagnose <= row_width ? ControlLabels::diagnose_only : ControlLabels::none;
}

WallAction tile_action(TileControl::Kind kind, const std::string& camera_id) {
  switch (kind) {
    case TileControl::Kind::watch: return action::WatchCamera{camera_id};
    case TileControl::Kind::stop: return action::StopCamera{camera_id};
    case TileControl::Kind::snapshot: return action::SnapshotCamera{camera_id};
    case TileControl::Kind::record:
    // Both kinds push the same toggle, so whether recording starts or stops depends on the state
    // when the action runs, not on the button shown.
    case TileControl::Kind::stop_record: return action::ToggleRecording{camera_id};
    case TileControl::Kind::diagnose: break;
  }
  return action::DiagnoseCamera{camera_id};
}

}  // namespace korvane::ui::wall
