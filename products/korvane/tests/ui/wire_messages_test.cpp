/*
 * Checks the functions that turn SDP tracks and RTSP exchange records into the text, tones and
 * colours of the message view. A record's direction decides whether it is a request, and that
 * carries into its arrow, label and kind; the kind then picks the colour. For a response the kind
 * rests on the status number found in its text. The other tests cover the raw view's choice of
 * message, the re-probe button and the user agent list.
 */
#include <gtest/gtest.h>

#include "ui/wire/message_figures.hpp"

namespace korvane::ui::wire {
namespace {

domain::RtspExchangeRecord message(std::string id, std::string direction, std::string text,
                                   std::optional<std::string> related = std::nullopt) {
  domain::RtspExchangeRecord record;
  record.id = std::move(id);
  record.direction = std::move(direction);
  record.method_or_status = std::move(text);
  record.related_method = std::move(related);
  return record;
}

TEST(SdpTrackText, HeaderControlAndProfileLines) {
  domain::SdpTrackSummary track;
  track.media = "video";
  track.codec = "H264";
  track.payload_type = 96;
  track.clock_rate = 90000;
  track.control = "trackID=1";
  track.profile_level_id = "42e01f";
  EXPECT_EQ(sdp_header_text(track), "H264 \u00b7 PT 96 \u00b7 90000 Hz");
  EXPECT_EQ(sdp_control_text(track), "control: trackID=1");
  // One of the two values is enough for the line to appear, with a dash for the missing
  // packetization mode. The bare track below has neither, so there the whole line is absent.
  EXPECT_EQ(sdp_profile_text(track), "profile-level-id=42e01f \u00b7 pkt-mode=\u2014");
  track.packetization_mode = "1";
  EXPECT_EQ(sdp_profile_text(track), "profile-level-id=42e01f \u00b7 pkt-mode=1");

  domain::SdpTrackSummary bare;
  bare.media = "audio";
  bare.codec = "PCMU";
  EXPECT_EQ(sdp_header_text(bare), "PCMU \u00b7 PT \u2014 \u00b7 \u2014 Hz");
  EXPECT_EQ(sdp_control_text(bare), "control: \u2014");
  EXPECT_EQ(sdp_profile_text(bare), std::nullopt);
}

TEST(SdpTrackText, BadgeToneOnlyForExactlyVideo) {
  struct Case { const char* media; const char* text; orvex::Tone tone; };
  // The badge text is upper-cased beyond ASCII (é becomes É), while the tone compares the name as
  // given, so "Video" reads VIDEO and still stays neutral.
  for (const Case c : {Case{"video", "VIDEO", orvex::Tone::accent}, Case{"Video", "VIDEO", orvex::Tone::neutral},
                       Case{"audio", "AUDIO", orvex::Tone::neutral}, Case{"vidéo", "VIDÉO", orvex::Tone::neutral}}) {
    SCOPED_TRACE(c.media);
    EXPECT_EQ(media_badge_text(c.media), c.text);
    EXPECT_EQ(media_tone(c.media), c.tone);
  }
}

TEST(MessageRow, LabelsArrowsAndKinds) {
  struct Case {
    domain::RtspExchangeRecord record;
    const char* arrow;
    const char* label;
    MessageKind kind;
  };
  // A direction that starts with "client" makes a request: "client" alone does, "clien" does not.
  // A request is labelled by its first word, a response by its first two plus the related method
  // if there is one. Text with no usable status number counts as Success, as in case j: 70000 is
  // too large, "-" has no digits and "5xx" is not all digits.
  const Case cases[] = {
      {message("a", "server -> client", "401 Unauthorized", "DESCRIBE"), "\u2190", "401 Unauthorized \u00b7 DESCRIBE",
       MessageKind::Failure},
      {message("b", "server -> client", "200 OK"), "\u2190", "200 OK", MessageKind::Success},
      {message("c", "server -> client", "404 Not Found"), "\u2190", "404 Not", MessageKind::Failure},
      {message("d", "server -> client", "garbled status line"), "\u2190", "garbled status", MessageKind::Success},
      {message("e", "client -> server", "DESCRIBE rtsp://cam/stream RTSP/1.0"), "\u2192", "DESCRIBE", MessageKind::Request},
      {message("f", "client", "OPTIONS * RTSP/1.0"), "\u2192", "OPTIONS", MessageKind::Request},
      {message("g", "clien", "OPTIONS * RTSP/1.0"), "\u2190", "OPTIONS *", MessageKind::Success},
      {message("h", "client -> server", "   "), "\u2192", "", MessageKind::Request},
      {message("i", "server -> client", "RTSP/1.0 +503 Busy"), "\u2190", "RTSP/1.0 +503", MessageKind::Failure},
      {message("j", "server -> client", "70000 - 5xx"), "\u2190", "70000 -", MessageKind::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.method_or_status);
    const bool request = is_request(c.record.direction);
    EXPECT_EQ(message_arrow(request), c.arrow);
    EXPECT_EQ(message_label(c.record), c.label);
    EXPECT_EQ(message_kind(c.record), c.kind);
  }
}

TEST(MessageRow, StatusNumberTakesTheFirstDecimalWord) {
  // Words are tried from left to right, and the first that is wholly a decimal number up to 65535
  // wins. 65536 is one too large, so "65536 12" gives 12.
  EXPECT_EQ(status_number("RTSP/1.0 200 OK"), 200);
  EXPECT_EQ(status_number("+ - 404"), 404);
  EXPECT_EQ(status_number("65535"), 65535);
  EXPECT_EQ(status_number("65536 12"), 12);
  EXPECT_EQ(status_number("4o4 x"), std::nullopt);
  EXPECT_EQ(status_number(""), std::nullopt);
}

TEST(MessageRow, ColoursByKind) {
  const orvex::Theme theme = orvex::Theme::dark_theme();
  const auto palette = ui::kit::page_palette(true);
  EXPECT_EQ(message_color(MessageKind::Request, theme, palette), theme.accent_strong);
  EXPECT_EQ(message_color(MessageKind::Failure, theme, palette), palette.red);
  EXPECT_EQ(message_color(MessageKind::Success, theme, palette), palette.green);
}

TEST(MessageRow, OffsetRoundsToWholeMilliseconds) {
  EXPECT_EQ(message_offset_text(0), "+0ms");
  // An exact half goes up: 12.5 gives 13, where rounding to even would give 12.
  EXPECT_EQ(message_offset_text(12.5), "+13ms");
  EXPECT_EQ(message_offset_text(1234.49), "+1234ms");
}

TEST(RawView, ShowsTheSelectedElseTheFirstMessage) {
  const std::vector<domain::RtspExchangeRecord> messages{message("m1", "client -> server", "OPTIONS"),
                                                         message("m2", "server -> client", "200 OK")};
  // Pointers are compared, so the result must point into the caller's vector and lives no longer
  // than it. An id that is not in the list falls back to the first message.
  EXPECT_EQ(shown_message(messages, std::nullopt), &messages[0]);
  EXPECT_EQ(shown_message(messages, std::string("m2")), &messages[1]);
  EXPECT_EQ(shown_message(messages, std::string("gone")), &messages[0]);
  EXPECT_EQ(shown_message({}, std::string("m2")), nullptr);
}

TEST(Reprobe, EnabledOnlyWithAUrlAndNoProbe) {
  struct Case { bool running; const char* url; bool enabled; };
  // Blanks around a URL don't matter, but blanks alone count as no URL. A running probe disables
  // the button even with a good URL.
  for (const Case c : {Case{false, "   ", false}, Case{false, "", false}, Case{false, "rtsp://cam/1", true},
                       Case{false, "  rtsp://cam/1 ", true}, Case{true, "rtsp://cam/1", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(reprobe_enabled(c.running, c.url), c.enabled);
  }
}

TEST(UserAgentChoices, LabelsInPresetOrder) {
  ASSERT_EQ(kUserAgentChoices.size(), 5u);
  // A preset's enum value is also its position in the array, so the two orders have to change
  // together.
  for (std::size_t i = 0; i < kUserAgentChoices.size(); ++i) EXPECT_EQ(std::size_t(kUserAgentChoices[i].preset), i);
  EXPECT_EQ(kUserAgentChoices[2].label, "FFmpeg (Lavf)");
  EXPECT_EQ(kUserAgentChoices[4].label, "go2rtc / Frigate");
}

}  // namespace
}  // namespace korvane::ui::wire
