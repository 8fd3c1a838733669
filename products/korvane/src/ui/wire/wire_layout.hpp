#pragma once
// The wire lab's sizes: the top row's height and card widths from the page's room, the SDP
// list, the message split, the packet card's table height and RTP split, and the inspector.
#include "toolkit/geometry.hpp"

namespace korvane::ui::wire {

inline constexpr float kPageMarginX = 16;
inline constexpr float kPageMarginY = 10;
inline constexpr float kRowSpacing = 10;
inline constexpr float kTopGap = 12;

// The height of the SDP and RTSP cards: 210 up to a page of about 567, 256 from about 692.
float top_row_height(float available_height);

struct TopWidths {
  float sdp = 0;   // L
  float rtsp = 0;  // R
};
// The page computes with at least 640 px, so a narrower page extends past its right edge.
TopWidths top_widths(float available_width);

float sdp_list_max_height(float row_height);

// The RTSP card's split: its region (T × S) and the list pane's preferred width LW.
struct MessageSplit {
  float width = 0;
  float height = 0;
  float list_width = 0;
};
MessageSplit message_split(orvex::Vec2 available);

inline constexpr float kMessageListMin = 160;
inline constexpr float kMessageRawMin = 200;
inline constexpr float kMessageRowHeight = 19.5f;
inline constexpr float kMessageRowMinWidth = 140;

// The raw view's scroll height inside the split of height S.
float raw_view_height(float available_height, float split_height);

// The packet card: table height h, and the RTP split's region width and default table width.
float packet_table_height(float available_height);
struct RtpSplit {
  float width = 0;          // W2
  float table_width = 0;    // P
};
RtpSplit rtp_split(float available_width);

inline constexpr float kRtpTableMin = 460;
inline constexpr float kInspectorMin = 250;
inline constexpr float kPacketRowHeight = 24;

float rtp_table_height(float table_height);
float rtcp_table_height(float table_height);

// The inspector's content size inside its frame.
float inspector_content_width(float available_width);
float inspector_content_height(float pane_height);

}  // namespace korvane::ui::wire
