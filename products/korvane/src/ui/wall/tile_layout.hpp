#pragma once
// How one camera tile looks for its status: sizes of its rows, where the picture goes, the
// texts and tones of each live state, and which controls it offers.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "icons/icon_id.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/geometry.hpp"
#include "ui/kit/transport_label.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {


struct StatePresentation {
  std::string_view badge_key;
  orvex::Tone tone = orvex::Tone::neutral;
  std::string_view placeholder_key;
  bool danger_message = false;  // the message in the wall's danger colour, else muted
};
// No status reads as standby.
StatePresentation state_presentation(std::optional<LiveState> state);

// "{w}×{h} · {fps:.1} fps" for a live status, else the transport label.
std::string tile_stream_label(const LiveStatus* status, TransportPreference transport);

// The tile body inside its 8 px margins, at least 160 × 160.
orvex::Vec2 tile_content_size(orvex::Vec2 cell);
// The video area: the content's width and the cell's height less 90, at least 90.
orvex::Vec2 tile_video_size(orvex::Vec2 cell);
// The picture fitted at 16:9 into the video area less 1 px on each side, centred.
orvex::Rect tile_picture_rect(const orvex::Rect& video_area);

// The catalog key of a failure reason's short text; empty for none and other.
std::string_view failure_key(services::live_monitor::FailureReason reason);
// What the tile says under its state: the last failure's reason in the catalog's language
// (FFmpeg's own message for other failures), else the status's message, else the camera's URL.
std::string tile_message(const LiveStatus* status, std::string_view sanitized_url, const orvex::i18n::Catalog& catalog);
// `text` on at most `max_lines` lines of at most `max_width`: broken after blanks (inside a
// word only when the word alone is too wide, e.g. CJK), the last line ending in "…" when the
// text does not fit.
std::vector<std::string> fit_lines(std::string_view text, float max_width, std::size_t max_lines,
                                   const MeasureText& measure);

// "Last frame {time}" with the picture's local time of day as HH:MM:SS.
std::string last_frame_text(const orvex::i18n::Catalog& catalog, std::chrono::system_clock::time_point at);

// A picture of a camera that is not live is stale: kept, dimmed, with its age.
bool picture_is_stale(const LiveStatus* status);

// The tile's accessible description: its state and what the tile says of it, and the time of
// the stale picture when there is one; for a live camera, the state and the picture size.
std::string tile_access_description(const LiveStatus* status, std::string_view sanitized_url,
                                    const orvex::i18n::Catalog& catalog);

struct TileBorder {
  enum class Role : std::uint8_t { danger, accent, border };
  Role role = Role::border;
  float width = 1.0f;
  bool operator==(const TileBorder&) const = default;
};
TileBorder tile_border(bool recording, bool selected);

struct TileControl {
  enum class Kind : std::uint8_t { watch, stop, snapshot, record, stop_record, diagnose };
  Kind kind = Kind::watch;
  std::string_view label_key;
  orvex::IconId icon = orvex::kNoIcon;
  orvex::ButtonVariant variant = orvex::ButtonVariant::Ghost;
  bool enabled = true;
  bool operator==(const TileControl&) const = default;
};
// The control row from the left, ending with Diagnose at the right edge.
std::vector<TileControl> tile_controls(bool active, bool recording, bool has_picture);
inline constexpr float kControlSpacing = 5.0f;

// Which buttons of the control row show their labels; the others show only their icons and
// keep their labels as their accessible names and tooltips.
enum class ControlLabels : std::uint8_t { all, diagnose_only, none };
// All labels when the labelled row fits in `row_width`; otherwise the buttons at the left give
// up their labels first, and Diagnose (the last control) too when even that does not fit.
// `labelled_widths` holds each control's labelled width in row order; an icon-only button is
// `icon_width` wide.
ControlLabels control_labels(float row_width, std::span<const float> labelled_widths, float icon_width);

// The action a control pushes for the camera.
WallAction tile_action(TileControl::Kind kind, const std::string& camera_id);

}  // namespace korvane::ui::wall
