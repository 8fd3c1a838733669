#pragma once
// Two panes side by side (or stacked) with a draggable handle between them. The primary pane's
// size is the user's, kept per split in the toolkit's memory for the run; the secondary pane
// takes the rest. A double click on the handle puts the default size back.
#include <cstdint>
#include <functional>
#include <string_view>

#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::kit {

enum class SplitSide : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct SplitPane {
  std::string_view id;
  float default_size = 240.0f;
  float min_primary = 0.0f;
  float min_secondary = 0.0f;
  SplitSide side = SplitSide::Left;
};

namespace split_pane {

inline constexpr float handle_thickness = 8.0f;
inline constexpr orvex::Vec2 min_widget_size{96.0f, 64.0f};

// The camera dock beside the wall grid.
inline constexpr SplitPane live_wall{"rtsp-live-wall-split", 284.0f, 240.0f, 480.0f, SplitSide::Left};

// The wire lab's splits: the caller's preferred width, at least 48; 240 when it is no number.
float preferred_default(float width);
SplitPane rtp_split(float preferred_width);
SplitPane message_split(float preferred_width);

// The range of the primary size along a split axis of `length`. When there is no room for both
// minimums each shrinks to half the usable length and the primary's wins; a minimum that is
// no number counts as that half.
struct SizeBounds {
  float lo = 0.0f;
  float hi = 0.0f;
  float clamp(float size) const;
};
SizeBounds bounds(float length, float min_primary, float min_secondary);

struct PaneRects {
  orvex::Rect primary;
  orvex::Rect handle;
  orvex::Rect secondary;
};
PaneRects pane_rects(const orvex::Rect& outer, SplitSide side, float size);

// How the handle is drawn: the line along it and the grip across its middle.
struct HandleLook {
  float line_width = 1.0f;
  orvex::Color line;
  float grip_half_length = 7.0f;
  orvex::Color grip;
};
HandleLook handle_look(const orvex::Theme& theme, bool hovered, bool dragged);

void show(orvex::Ui& ui, const SplitPane& split, const std::function<void(orvex::Ui&)>& primary,
          const std::function<void(orvex::Ui&)>& secondary);

}  // namespace split_pane
}  // namespace korvane::ui::kit
