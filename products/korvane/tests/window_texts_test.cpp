/*
 * Checks the texts built for the window frame against exact strings: the headline, the workspace
 * title, the live stream summary and the name of a hovered file. Each case passes a small catalog,
 * a session and counts straight to a model function, so no window is opened. The expected strings
 * also fix which text wins when several could apply.
 */
#include "model/window_texts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace korvane::program {
namespace {

using orvex::i18n::Catalog;
using orvex::i18n::CatalogEntry;
using orvex::i18n::CatalogOverlay;
using orvex::i18n::Language;

// The three application texts the chrome uses, in English and one overlay.
constexpr std::array kEnglish = {
    CatalogEntry{"status.live_badge", "{count} LIVE"},
    CatalogEntry{"status.live_streams", "{count} live monitor stream(s)"},
    CatalogEntry{"wall.window_title", "Live Camera Monitor"},
};
// This overlay has no entry for status.live_streams; the one German check reads only
// wall.window_title.
constexpr std::array kGerman = {
    CatalogEntry{"status.live_badge", "{count} LIVE"},
    CatalogEntry{"wall.window_title", "Live-Kameramonitor"},
};
constexpr std::array kOverlays = {CatalogOverlay{kGerman, Language::German}};

// Returned by value, so a test can switch the language of its own copy.
Catalog english() { return Catalog{kEnglish, kOverlays, Language::English}; }

domain::StreamSession live_session(std::string transport_used) {
  domain::StreamSession session = domain::StreamSession::empty();
  session.source.value = domain::ProbeSource::LiveRtsp{"rtsp://10.0.0.5/stream", {}, "Korvane/2.0", {}};
  session.transport_used = std::move(transport_used);
  domain::RtpStreamMetrics metrics;
  metrics.packet_count = 1234;
  metrics.bitrate_kbps = 2500.4;
  // 3.25 is exact in binary, so one decimal is a tie: the expected "3.2" would fail under half-up
  // rounding, which gives 3.3.
  metrics.jitter_ms = 3.25;
  session.rtp_metrics = {metrics};
  return session;
}

TEST(WindowHeadline, ProgressWinsAndIsClamped) {
  const auto session = domain::StreamSession::empty();
  struct Case {
    float fraction;
    std::string_view text;
  };
  // NaN needs its own case because it compares false with both bounds and can slip through an
  // ordinary clamp; it must read as 0%.
  const Case cases[] = {{0.4f, "Connecting (40%)"},
                        {1.7f, "Connecting (100%)"},
                        {-0.5f, "Connecting (0%)"},
                        {std::numeric_limits<float>::quiet_NaN(), "Connecting (0%)"}};
  for (const auto& c : cases) {
    const backend::shell::ProbeProgress progress{"Connecting", 0, c.fraction, 0};
    // Three live streams are passed, yet no badge is expected while progress is present.
    EXPECT_EQ(model::window_headline(english(), session, progress, 3), c.text);
  }
}

TEST(WindowHeadline, LiveBadgeThenTransportThenTitle) {
  const auto empty = domain::StreamSession::empty();
  EXPECT_EQ(model::window_headline(english(), empty, std::nullopt, 0), "Live Camera Monitor");
  EXPECT_EQ(model::window_headline(english(), empty, std::nullopt, 2), "2 LIVE \u00B7 Live Camera Monitor");
  const auto session = live_session(" TCP Interleaved ");
  // The transport keeps its own padding, hence two spaces after the dot, while a transport of only
  // blanks counts as absent and leaves the source label alone.
  EXPECT_EQ(model::window_headline(english(), session, std::nullopt, 0),
            session.source_label() + " \u00B7  TCP Interleaved ");
  EXPECT_EQ(model::window_headline(english(), live_session(" \t"), std::nullopt, 0), session.source_label());
  Catalog german = english();
  german.language = Language::German;
  EXPECT_EQ(model::workspace_title(german, empty), "Live-Kameramonitor");
}

TEST(LiveStreamsText, LiveCountOnlyWithoutRtpElseTheStreamSummary) {
  const auto empty = domain::StreamSession::empty();
  EXPECT_EQ(model::live_streams_text(english(), empty, 2), "2 live monitor stream(s)");
  EXPECT_EQ(model::live_streams_text(english(), empty, 0), "0 RTP \u00B7 0 kbps \u00B7 0.0 ms jitter");
  // Two live streams are passed here as well, but a session with RTP metrics shows its own summary
  // instead.
  EXPECT_EQ(model::live_streams_text(english(), live_session(""), 2), "1234 RTP \u00B7 2500 kbps \u00B7 3.2 ms jitter");
}

TEST(HoveredFileName, LastComponentOfTheFirstItemWhenUsable) {
  struct Case {
    std::vector<std::string> paths;
    std::optional<std::string> name;
  };
  // Only the first path counts. A trailing slash, "..", an empty path and the byte 0xFF, which
  // never occurs in UTF-8, each give no name.
  const Case cases[] = {
      {{}, std::nullopt},
      {{"/home/u/captures/field.pcap", "/x/other.kvsession"}, "field.pcap"},
      {{"/home/u/Aufnahmen/Tür 1.kvsession"}, "Tür 1.kvsession"},
      {{"/home/u/folder/"}, std::nullopt},
      {{"/home/u/.."}, std::nullopt},
      {{""}, std::nullopt},
      {{"/tmp/bad\xFF.pcap"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model::hovered_file_name(c.paths), c.name);
  }
}

}  // namespace
}  // namespace korvane::program
