/*
 * Checks the wire page's size rules as plain arithmetic, with no frame drawn. Each function takes
 * the space available and returns sizes held within fixed limits. The cases sit below, between and
 * above those limits, so that a changed factor, margin or bound shows up.
 */
#include "ui/wire/wire_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane::ui::wire {
namespace {

TEST(WireLayout, TopRowHeightFollowsThePageHeight) {
  struct Case { float available; float height; float sdp_list; };
  // The height is 0.37 of the page, kept between 210 and 256: 600 gives 222. The list gets 62
  // less, here 160.
  for (const Case c : {Case{400, 210, 148}, Case{567, 210, 148}, Case{600, 222, 160}, Case{692, 256, 194},
                       Case{1000, 256, 194}}) {
    SCOPED_TRACE(c.available);
    EXPECT_EQ(top_row_height(c.available), c.height);
    EXPECT_EQ(sdp_list_max_height(top_row_height(c.available)), c.sdp_list);
  }
}

TEST(WireLayout, TopWidthsComputeWithAtLeast640) {
  struct Case { float available; float sdp; float rtsp; };
  // 640 - 12 leaves 628, of which 0.34 is about 214, so the SDP side is raised to 240 and the
  // other gets 388.
  for (const Case c : {Case{500, 240, 388}, Case{640, 240, 388}, Case{1300, 0.34f * 1288, 1288 - 0.34f * 1288}}) {
    SCOPED_TRACE(c.available);
    const TopWidths widths = top_widths(c.available);
    EXPECT_FLOAT_EQ(widths.sdp, c.sdp);
    EXPECT_FLOAT_EQ(widths.rtsp, c.rtsp);
  }
}

TEST(WireLayout, MessageSplitListWidth) {
  struct Case { orvex::Vec2 available; float width; float height; float list; };
  // The list takes 0.37 of the width, between 180 and 290: at 1000 its 370 is cut to 290.
  for (const Case c : {Case{{300, 0}, 320, 1, 180}, Case{{676, 120}, 676, 120, 0.37f * 676}, Case{{1000, 90}, 1000, 90, 290}}) {
    SCOPED_TRACE(c.available.x);
    const MessageSplit split = message_split(c.available);
    EXPECT_FLOAT_EQ(split.width, c.width);
    EXPECT_FLOAT_EQ(split.height, c.height);
    EXPECT_FLOAT_EQ(split.list_width, c.list);
  }
  EXPECT_NEAR(message_split({676, 100}).list_width, 250.1f, 0.05f);
}

TEST(WireLayout, PacketCardSizes) {
  EXPECT_EQ(packet_table_height(500), 496);
  EXPECT_EQ(packet_table_height(100), 176);
  EXPECT_EQ(rtp_split(500).width, 640);
  EXPECT_EQ(rtp_split(500).table_width, 480);
  EXPECT_EQ(rtp_split(1400).table_width, 1108);
  EXPECT_EQ(rtp_table_height(496), 461);
  EXPECT_EQ(rtp_table_height(150), 120);
  // An unbounded height must not pass through, so a fixed 320 is used.
  EXPECT_EQ(rtp_table_height(INFINITY), 320);
  EXPECT_EQ(rtcp_table_height(496), 460);
  EXPECT_EQ(rtcp_table_height(INFINITY), 320);
}

TEST(WireLayout, InspectorKeepsItsMinimumSize) {
  EXPECT_EQ(inspector_content_height(150), 140);
  EXPECT_EQ(inspector_content_height(400), 388);
  EXPECT_EQ(inspector_content_width(100), 180);
  EXPECT_EQ(inspector_content_width(300), 298);
  EXPECT_EQ(raw_view_height(500, 120), 120);
  // The raw view never shrinks to nothing: at least 1 remains.
  EXPECT_EQ(raw_view_height(0, 120), 1);
}

}  // namespace
}  // namespace korvane::ui::wire
