#include "ui/wire/wire_layout.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::ui::wire {

float top_row_height(float available_height) {
  return std::round(std::min(256.0f, std::max(210.0f, std::max(available_height, 480.0f) * 0.37f)));
}

TopWidths top_widths(float available_width) {
  const float width = std::max(available_width, 640.0f);
  const float shared = width - kTopGap;
  const float sdp = std::max(0.34f * shared, 240.0f);
  return {sdp, std::max(shared - sdp, 340.0f)};
}

float sdp_list_max_height(float row_height) { return std::max(row_height - 62, 110.0f); }

MessageSplit message_split(orvex::Vec2 available) {
  const float width = std::max(available.x, 320.0f);
  const float height = std::max(available.y, 1.0f);
  return {width, height, std::min(290.0f, std::max(180.0f, 0.37f * width))};
}

float raw_view_height(float available_height, float split_height) {
  return std::max(std::min(available_height, split_height), 1.0f);
}

float packet_table_height(float available_height) { return std::max(available_height - 4, 176.0f); }

RtpSplit rtp_split(float available_width) {
  const float width = std::max(available_width, 640.0f);
  return {width, std::max(width - 292, 480.0f)};
}

namespace {
float table_body_height(float table_height, float chrome) {
  return std::isinf(table_height) ? 320.0f : std::max(table_height - chrome, 120.0f);
}
}  // namespace

float rtp_table_height(float table_height) { return table_body_height(table_height, 35); }
float rtcp_table_height(float table_height) { return table_body_height(table_height, 36); }

float inspector_content_width(float available_width) { return std::max(available_width - 2, 180.0f); }
float inspector_content_height(float pane_height) { return std::max(pane_height - 12, 140.0f); }

}  // namespace korvane::ui::wire
