/*
 * Checks how a camera tile is laid out and what it says in each state. Sizes go from the grid cell
 * to the content, then to the video area and to a centred 16:9 picture. The message, access
 * description and stream label come from the camera's live status, which may be null. Failure
 * reasons are looked up by key in a language catalog, so one status can be shown in different
 * languages. The border, the buttons with their actions and the labels that fit a narrow row are
 * checked separately.
 */
#include "ui/wall/tile_layout.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "services/i18n/app_catalog.hpp"
#include "services/live_monitor/ffmpeg_errors.hpp"

namespace korvane::ui::wall {
namespace {

using orvex::Rect;
using orvex::Vec2;
using Kind = TileControl::Kind;

TEST(TileLayout, SmallestCell) {
  // The cell loses 16 each way, which gives 204 × 180, and the video area gives up another 74 of
  // height: 180 − 74 = 106. The picture keeps 1 px free on each side, so it is 104 high and 104 ×
  // 16 / 9 ≈ 184.9 wide.
  const Vec2 cell{220, 196};
  EXPECT_EQ(tile_content_size(cell), (Vec2{204, 180}));
  EXPECT_EQ(tile_video_size(cell), (Vec2{204, 106}));
  const Rect picture = tile_picture_rect(Rect::from_min_size({0, 0}, {204, 106}));
  EXPECT_NEAR(picture.width(), 184.9f, 0.05f);
  EXPECT_FLOAT_EQ(picture.height(), 104);
  EXPECT_FLOAT_EQ(picture.center().x, 102);
  EXPECT_FLOAT_EQ(picture.center().y, 53);
}

TEST(TileLayout, PictureFitsAtSixteenByNine) {
  struct Case {
    Vec2 area;
    Vec2 picture;
  };
  // The picture is fitted after 1 px is taken off each side. 1000 × 200 leaves 998 × 198, so the
  // height decides and the width is 198 × 16 / 9 = 352. 300 × 500 leaves 298 × 498, so the width
  // decides and the height is 298 × 9 / 16 = 167.625.
  const Case cases[] = {
      {{1000, 200}, {352.0f, 198}},     // height-bound: bars left and right
      {{300, 500}, {298, 167.625f}},    // width-bound: bars above and below
      {{642, 362}, {640, 360}},         // exact
  };
  for (const Case& c : cases) {
    const Rect area = Rect::from_min_size({10, 20}, c.area);
    const Rect picture = tile_picture_rect(area);
    EXPECT_NEAR(picture.width(), c.picture.x, 0.05f);
    EXPECT_NEAR(picture.height(), c.picture.y, 0.05f);
    EXPECT_NEAR(picture.center().x, area.center().x, 1e-3);
    EXPECT_NEAR(picture.center().y, area.center().y, 1e-3);
  }
  // Small cells meet lower limits: 100 − 16 = 84 is raised to 160 both ways, and the video area is
  // kept 90 high where the cell's 150 would leave less.
  EXPECT_EQ(tile_content_size({100, 100}), (Vec2{160, 160}));
  EXPECT_EQ(tile_video_size({300, 150}), (Vec2{284, 90}));
}

// Each scalar value is 6 px wide, like a monospace face.
float six_per_scalar(std::string_view text) {
  float width = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) width += 6.0f;
  }
  return width;
}

TEST(TileLayout, MessagesFitTwoLinesWithTheReasonFirst) {
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // At 150 px a line takes 25 characters: "method SETUP failed: 461" has 24, and "Unsupported
  // transport on" with the ellipsis has exactly 25. At 54 px nine CJK characters fit before the
  // break. A text of blanks gives no lines at all, not an empty one.
  const Case cases[] = {
      {"Connection refused", 156, {"Connection refused"}},
      // The smallest tile (204 px less 32) takes 28 scalar values a line.
      {"401 Unauthorized \u2014 check username & password", 172,
       {"401 Unauthorized \u2014 check", "username & password"}},
      {"401 Нет доступа — проверьте имя пользователя и пароль", 172,
       {"401 Нет доступа — проверьте", "имя пользователя и пароль"}},
      // Too long for two lines: the second ends in "…".
      {"method SETUP failed: 461 Unsupported transport on this camera", 150,
       {"method SETUP failed: 461", "Unsupported transport on\u2026"}},
      // No blanks (CJK): broken between characters.
      {"接続がタイムアウトしました", 54, {"接続がタイムアウト", "しました"}},
      {"  ", 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_lines(c.text, c.width, 2, six_per_scalar), c.lines) << c.text;
}

TEST(TileLayout, TheTileSaysTheReasonInItsLanguage) {
  const auto english = services::i18n::app_catalog(orvex::i18n::Language::English);
  const auto russian = services::i18n::app_catalog(orvex::i18n::Language::Russian);
  LiveStatus status;
  // A missing status and a fresh one both show the URL, as there is nothing to report yet.
  EXPECT_EQ(tile_message(nullptr, "rtsp://cam/1", english), "rtsp://cam/1");
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", english), "rtsp://cam/1");
  status.state = LiveState::Error;
  status.message = "Invalid argument";
  // This reason has no catalog key, so the tile shows failure_message as it came.
  status.failure = services::live_monitor::FailureReason::other;
  status.failure_message = "Invalid argument";
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", english), "Invalid argument");
  // Through the reconnects the reason stays, while the message counts the attempts.
  status.state = LiveState::Reconnecting;
  status.message = "Reconnecting (attempt 2)…";
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", english), "Invalid argument");
  status.state = LiveState::Error;
  status.message = "Connection refused";
  // A known reason takes its text from the catalog and passes over failure_message, which still
  // holds "Invalid argument" here.
  status.failure = services::live_monitor::FailureReason::refused;
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", english), "Connection refused");
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", russian), "В соединении отказано");
  EXPECT_EQ(tile_access_description(&status, "rtsp://cam/1", english), "ERROR: Connection refused");
  // A run that ended with no reason to give: the attempts are counted in the tile's language.
  status.state = LiveState::Reconnecting;
  // With no reason, the text is built from reconnect_attempt and the catalog: the Russian tile
  // counts in Russian although message is in English, and the old failure_message isn't used.
  status.failure = services::live_monitor::FailureReason::none;
  status.reconnect_attempt = 3;
  status.message = "Reconnecting (attempt 3)…";
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", english), "Reconnecting (attempt 3)…");
  EXPECT_EQ(tile_message(&status, "rtsp://cam/1", russian), "Переподключение (попытка 3)…");

  // A picture that is not live is stale, and the description says when it came.
  status.state = LiveState::Reconnecting;
  status.failure = services::live_monitor::FailureReason::timed_out;
  // std::tm counts years from 1900 and months from 0. It is filled in local time because the tile
  // shows the local clock, and tm_isdst = -1 lets mktime work out daylight saving, so the expected
  // 14:03:22 doesn't depend on the machine's time zone.
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 18;
  local.tm_hour = 14;
  local.tm_min = 3;
  local.tm_sec = 22;
  local.tm_isdst = -1;
  status.last_frame_at = std::chrono::system_clock::from_time_t(std::mktime(&local));
  EXPECT_TRUE(picture_is_stale(&status));
  EXPECT_EQ(last_frame_text(english, *status.last_frame_at), "Last frame 14:03:22");
  EXPECT_EQ(tile_access_description(&status, "rtsp://cam/1", english),
            "RECONNECT: Connection timed out \u00B7 Last frame 14:03:22");
  // last_frame_at is still set, but a live picture isn't stale, so the description leaves out the
  // time. It gives the picture size alone, not the longer message with rate and transport.
  status.state = LiveState::Live;
  status.width = 640;
  status.height = 360;
  status.message = "LIVE \u00B7 640\u00D7360 \u00B7 9.8 fps \u00B7 TCP";
  EXPECT_FALSE(picture_is_stale(&status));
  EXPECT_EQ(tile_access_description(&status, "rtsp://cam/1", english), "LIVE: 640\u00D7360");
}

TEST(TileLayout, EveryReasonHasItsOwnTextInEveryLanguage) {
  using services::live_monitor::FailureReason;
  const FailureReason reasons[] = {FailureReason::timed_out,    FailureReason::refused,   FailureReason::not_found,
                                   FailureReason::unauthorized, FailureReason::forbidden, FailureReason::not_rtsp};
  for (const auto language : orvex::i18n::kAllLanguages) {
    const auto catalog = services::i18n::app_catalog(language);
    // A set drops duplicates, so its size equals the number of reasons just when no two of them
    // share a text in this language.
    std::set<std::string_view> texts;
    for (const FailureReason reason : reasons) {
      const std::string_view key = failure_key(reason);
      ASSERT_FALSE(key.empty());
      EXPECT_NE(catalog.lookup(key), key);
      texts.insert(catalog.lookup(key));
      // The English texts are the live monitor's own.
      if (language == orvex::i18n::Language::English) {
        EXPECT_EQ(catalog.lookup(key), services::live_monitor::failure_text(reason));
      }
    }
    EXPECT_EQ(texts.size(), std::size(reasons));
  }
  EXPECT_TRUE(failure_key(FailureReason::other).empty());
  EXPECT_TRUE(failure_key(FailureReason::none).empty());
}

TEST(TileLayout, StatePresentationTable) {
  struct Case {
    std::optional<LiveState> state;
    std::string_view badge;
    orvex::Tone tone;
    std::string_view placeholder;
    bool danger;
  };
  // A camera without a status looks exactly like one in Standby. Live has a placeholder too, for
  // the time before a frame arrives, and Error alone marks its message as a danger.
  const Case cases[] = {
      {std::nullopt, "wall.badge_standby", orvex::Tone::neutral, "wall.standby", false},
      {LiveState::Standby, "wall.badge_standby", orvex::Tone::neutral, "wall.standby", false},
      {LiveState::Connecting, "wall.badge_connecting", orvex::Tone::accent, "wall.connecting", false},
      {LiveState::Live, "wall.badge_live", orvex::Tone::success, "wall.awaiting_frame", false},
      {LiveState::Reconnecting, "wall.badge_reconnecting", orvex::Tone::warning, "wall.reconnecting", false},
      {LiveState::Error, "wall.badge_error", orvex::Tone::danger, "wall.stream_error", true},
  };
  for (const Case& c : cases) {
    const StatePresentation look = state_presentation(c.state);
    EXPECT_EQ(look.badge_key, c.badge);
    EXPECT_EQ(look.tone, c.tone);
    EXPECT_EQ(look.placeholder_key, c.placeholder);
    EXPECT_EQ(look.danger_message, c.danger);
  }
}

TEST(TileLayout, StreamLabel) {
  EXPECT_EQ(tile_stream_label(nullptr, TransportPreference::AutoDual), "Auto TCP+UDP");
  EXPECT_EQ(tile_stream_label(nullptr, TransportPreference::Tcp), "TCP");
  EXPECT_EQ(tile_stream_label(nullptr, TransportPreference::Udp), "UDP");
  LiveStatus status;
  status.state = LiveState::Live;
  status.width = 640;
  status.height = 360;
  status.fps = 10.0f;
  EXPECT_EQ(tile_stream_label(&status, TransportPreference::Tcp), "640\u00D7360 \u00B7 10.0 fps");
  status.fps = 9.96f;
  EXPECT_EQ(tile_stream_label(&status, TransportPreference::Tcp), "640\u00D7360 \u00B7 10.0 fps");
  // Size and rate are still filled in from the live run, but while reconnecting the label returns
  // to the chosen transport.
  status.state = LiveState::Reconnecting;
  EXPECT_EQ(tile_stream_label(&status, TransportPreference::Udp), "UDP");
}

TEST(TileLayout, BorderRecordingWinsOverSelection) {
  EXPECT_EQ(tile_border(true, true), (TileBorder{TileBorder::Role::danger, 1.5f}));
  EXPECT_EQ(tile_border(true, false), (TileBorder{TileBorder::Role::danger, 1.5f}));
  EXPECT_EQ(tile_border(false, true), (TileBorder{TileBorder::Role::accent, 1.5f}));
  EXPECT_EQ(tile_border(false, false), (TileBorder{TileBorder::Role::border, 1.0f}));
}

TEST(TileLayout, ControlsByState) {
  using orvex::ButtonVariant;
  // With all three flags false the snapshot button keeps its place and is merely disabled, so the
  // row doesn't shift. Diagnose comes last, which is also where control_labels finds its width.
  const auto standby = tile_controls(false, false, false);
  ASSERT_EQ(standby.size(), 4u);
  EXPECT_EQ(standby[0], (TileControl{Kind::watch, "wall.watch", 104, ButtonVariant::Primary, true}));
  EXPECT_EQ(standby[1], (TileControl{Kind::snapshot, "wall.snapshot", 130, ButtonVariant::Ghost, false}));
  EXPECT_EQ(standby[2], (TileControl{Kind::record, "wall.record", 107, ButtonVariant::Ghost, true}));
  EXPECT_EQ(standby[3], (TileControl{Kind::diagnose, "wall.diagnose", 177, ButtonVariant::Secondary, true}));

  const auto recording = tile_controls(true, true, true);
  EXPECT_EQ(recording[0], (TileControl{Kind::stop, "bar.stop", 106, ButtonVariant::Ghost, true}));
  EXPECT_TRUE(recording[1].enabled);
  EXPECT_EQ(recording[2], (TileControl{Kind::stop_record, "wall.stop_rec", 106, ButtonVariant::DangerSoft, true}));

  const std::string id = "cam-7";
  EXPECT_EQ(tile_action(Kind::watch, id), WallAction{action::WatchCamera{id}});
  EXPECT_EQ(tile_action(Kind::stop, id), WallAction{action::StopCamera{id}});
  EXPECT_EQ(tile_action(Kind::snapshot, id), WallAction{action::SnapshotCamera{id}});
  // Starting and stopping a recording send the same toggle, so the action alone doesn't say which
  // one is meant.
  EXPECT_EQ(tile_action(Kind::record, id), WallAction{action::ToggleRecording{id}});
  EXPECT_EQ(tile_action(Kind::stop_record, id), WallAction{action::ToggleRecording{id}});
  EXPECT_EQ(tile_action(Kind::diagnose, id), WallAction{action::DiagnoseCamera{id}});
}

TEST(TileLayout, ControlLabelsGiveWayLeftFirst) {
  // Stop, PNG, Rec MP4 and Diagnose as a small button draws them: 294 wide with the gaps.
  const std::vector<float> widths = {62, 63, 83, 71};
  struct Case {
    float row;
    ControlLabels labels;
  };
  const Case cases[] = {
      {400, ControlLabels::all},
      {294, ControlLabels::all},            // exactly the labelled row
      {293.5f, ControlLabels::diagnose_only},
      {238.5f, ControlLabels::diagnose_only},  // the default window's 4×4 tile
      {158, ControlLabels::diagnose_only},  // three icons of 24, three gaps and Diagnose
      {157, ControlLabels::none},
  };
  for (const Case& c : cases) EXPECT_EQ(control_labels(c.row, widths, 24.0f), c.labels) << c.row;
  EXPECT_EQ(control_labels(10, {}, 24.0f), ControlLabels::all);
}

}  // namespace
}  // namespace korvane::ui::wall
