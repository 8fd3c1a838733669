// The unit texts of both codecs are constant data: a worker thread left running while the
// process exits may still read them after static destruction has begun.
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "codecs/h264/packetization/h264_nal_kind.hpp"
#include "codecs/h265/packetization/h265_nal_kind.hpp"

namespace korvane::media {
namespace {

// Evaluated by the compiler: the tables exist before any code runs and nothing destroys them.
static_assert(std::is_trivially_destructible_v<decltype(h264::nal_tables::kMessages)>);
static_assert(std::is_trivially_destructible_v<decltype(h264::nal_tables::kStapALabels)>);
static_assert(std::is_trivially_destructible_v<decltype(h265::nal_tables::kTexts)>);
static_assert(h264::nal_message(5) == "H264 NALU type 5 (idr)");
static_assert(h264::stap_a_label(7) == "stap-a-sps");
static_assert(h265::nal_texts(19).fu_start_label.view() == "fu-start-idr/cra");

TEST(NalKindTexts, EveryTypeHasTheTextsTheDepacketizersWrite) {
  for (unsigned t = 0; t < 32; ++t) {
    const std::string kind(h264::nal_kind_name(static_cast<std::uint8_t>(t)));
    EXPECT_EQ(h264::nal_message(static_cast<std::uint8_t>(t)), "H264 NALU type " + std::to_string(t) + " (" + kind + ")");
    EXPECT_EQ(h264::stap_a_label(static_cast<std::uint8_t>(t)), "stap-a-" + kind);
  }
  // Only the low five bits name the type.
  EXPECT_EQ(h264::nal_message(0x65), "H264 NALU type 5 (idr)");

  for (unsigned t = 0; t < 64; ++t) {
    const auto type = static_cast<std::uint8_t>(t);
    const std::string kind(h265::nal_kind_name(type));
    const std::string number = std::to_string(t);
    const auto& texts = h265::nal_texts(type);
    for (unsigned tid = 0; tid < 8; ++tid) {
      EXPECT_EQ(texts.single_message[tid].view(),
                "H265 NALU type " + number + " (" + kind + ") temporal_id_plus1=" + std::to_string(tid));
    }
    EXPECT_EQ(texts.aggregated_label.view(), "ap-" + kind);
    EXPECT_EQ(texts.aggregated_message.view(), "H265 AP contains NALU type " + number + " (" + kind + ")");
    EXPECT_EQ(texts.fu_start_label.view(), "fu-start-" + kind);
    EXPECT_EQ(texts.fu_start_message.view(), "H265 fragmented NALU start type " + number);
    EXPECT_EQ(texts.fu_end_label.view(), "fu-end-" + kind);
    EXPECT_EQ(texts.fu_end_message.view(), "H265 fragmented NALU end type " + number);
  }
}

}  // namespace
}  // namespace korvane::media
