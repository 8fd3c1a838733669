// The window frame's numbers: split bounds, title-bar and toolbar widths, the placeholder card,
// the logo, the palettes and the dialogs' widths, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/shell/logo.hpp"
#include "ui/shell/palette.hpp"
#include "ui/shell/placeholder_card.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/shell/startup_dialog.hpp"
#include "ui/shell/title_bar.hpp"
#include "ui/shell/toolbar.hpp"
#include "theme/color_mix.hpp"

namespace korvane::ui::shell {
namespace {

using orvex::Color;
using orvex::Rect;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SplitPane, BoundsOfTheLiveWall) {
  struct Case {
    float length, lo, hi;
  };
  const Case cases[] = {
      {1000.0f, 240.0f, 512.0f},  // U = 992: the dock 240..512
      {600.0f, 240.0f, 296.0f},   // U = 592, H = 296
      {400.0f, 196.0f, 196.0f},   // no room for both: each minimum is half of 392
      {4.0f, 1.0f, 1.0f},         // the usable length never falls below 2
  };
  for (const Case& c : cases) {
    const auto b = kit::split_pane::bounds(c.length, 240.0f, 480.0f);
    EXPECT_FLOAT_EQ(b.lo, c.lo) << c.length;
    EXPECT_FLOAT_EQ(b.hi, c.hi) << c.length;
  }
  const auto wall600 = kit::split_pane::bounds(600.0f, 240.0f, 480.0f);
  EXPECT_FLOAT_EQ(wall600.clamp(284.0f), 284.0f);
  EXPECT_FLOAT_EQ(wall600.clamp(400.0f), 296.0f);
  // A minimum that is no number counts as half the usable length.
  const auto nan_min = kit::split_pane::bounds(1000.0f, kNaN, kNaN);
  EXPECT_FLOAT_EQ(nan_min.lo, 496.0f);
  EXPECT_FLOAT_EQ(nan_min.hi, 496.0f);
}

TEST(SplitPane, WireLabSplitsTakeThePreferredWidth) {
  EXPECT_FLOAT_EQ(kit::split_pane::rtp_split(600.0f).default_size, 600.0f);
  EXPECT_FLOAT_EQ(kit::split_pane::rtp_split(10.0f).default_size, 48.0f);
  EXPECT_FLOAT_EQ(kit::split_pane::rtp_split(kNaN).default_size, 240.0f);
  EXPECT_FLOAT_EQ(kit::split_pane::message_split(std::numeric_limits<float>::infinity()).default_size, 240.0f);
  EXPECT_EQ(kit::split_pane::rtp_split(0).id, "rtsp-rtp-split");
  EXPECT_FLOAT_EQ(kit::split_pane::rtp_split(0).min_primary, 460.0f);
  EXPECT_FLOAT_EQ(kit::split_pane::rtp_split(0).min_secondary, 250.0f);
  EXPECT_EQ(kit::split_pane::message_split(0).id, "rtsp-wire-msg-split");
  EXPECT_FLOAT_EQ(kit::split_pane::message_split(0).min_primary, 160.0f);
  EXPECT_FLOAT_EQ(kit::split_pane::message_split(0).min_secondary, 200.0f);
  EXPECT_EQ(kit::split_pane::live_wall.id, "rtsp-live-wall-split");
}

TEST(SplitPane, PaneRectanglesBySide) {
  const Rect outer{{0, 0}, {1000, 600}};
  const auto left = kit::split_pane::pane_rects(outer, kit::SplitSide::Left, 284.0f);
  EXPECT_EQ(left.primary, (Rect{{0, 0}, {284, 600}}));
  EXPECT_EQ(left.handle, (Rect{{284, 0}, {292, 600}}));
  EXPECT_EQ(left.secondary, (Rect{{292, 0}, {1000, 600}}));
  const auto right = kit::split_pane::pane_rects(outer, kit::SplitSide::Right, 300.0f);
  EXPECT_EQ(right.primary, (Rect{{700, 0}, {1000, 600}}));
  EXPECT_EQ(right.handle, (Rect{{692, 0}, {700, 600}}));
  EXPECT_EQ(right.secondary, (Rect{{0, 0}, {692, 600}}));
  const auto top = kit::split_pane::pane_rects(outer, kit::SplitSide::Top, 100.0f);
  EXPECT_EQ(top.handle, (Rect{{0, 100}, {1000, 108}}));
  const auto bottom = kit::split_pane::pane_rects(outer, kit::SplitSide::Bottom, 100.0f);
  EXPECT_EQ(bottom.primary, (Rect{{0, 500}, {1000, 600}}));
  EXPECT_EQ(bottom.secondary, (Rect{{0, 0}, {1000, 492}}));
}

TEST(SplitPane, HandleLookFollowsTheInteraction) {
  const orvex::Theme theme = app_theme(true);
  const auto idle = kit::split_pane::handle_look(theme, false, false);
  EXPECT_FLOAT_EQ(idle.line_width, 1.0f);
  EXPECT_EQ(idle.line, theme.border);
  EXPECT_FLOAT_EQ(idle.grip_half_length, 7.0f);
  EXPECT_EQ(idle.grip, orvex::color::lerp(theme.border, theme.text_muted, 0.35f));
  const auto hovered = kit::split_pane::handle_look(theme, true, false);
  EXPECT_FLOAT_EQ(hovered.line_width, 1.5f);
  EXPECT_EQ(hovered.line, orvex::color::lerp(theme.border, theme.accent, 0.55f));
  EXPECT_FLOAT_EQ(hovered.grip_half_length, 13.0f);
  EXPECT_EQ(hovered.grip, hovered.line);
  EXPECT_EQ(kit::split_pane::handle_look(theme, true, true).line, theme.accent);
}

TEST(TitleBar, BrandingWidthLeavesTheCaptionArea) {
  EXPECT_FLOAT_EQ(title_bar::branding_width(1354.0f, 8.0f), 1291.0f);
  EXPECT_FLOAT_EQ(title_bar::branding_width(60.0f, 8.0f), 0.0f);
}

TEST(TitleBar, WorkspaceTitleBoxIsCentredWithinItsLimits) {
  // Too narrow: R − L ≤ m + 180.
  EXPECT_FALSE(title_bar::workspace_title_box(100.0f, 500.0f, 220.0f, 120.0f, 690.0f));
  EXPECT_FALSE(title_bar::workspace_title_box(100.0f, 500.0f, 220.0f, 120.0f, 690.0f).has_value());
  // Wide window: centred on the window.
  const auto centred = title_bar::workspace_title_box(100.0f, 1290.0f, 300.0f, 120.0f, 690.0f);
  ASSERT_TRUE(centred);
  EXPECT_FLOAT_EQ(centred->width, 132.0f);
  EXPECT_FLOAT_EQ(centred->left, 624.0f);
  // Never closer than 16 to the menu bar …
  const auto near_menus = title_bar::workspace_title_box(100.0f, 1290.0f, 600.0f, 120.0f, 690.0f);
  ASSERT_TRUE(near_menus);
  EXPECT_FLOAT_EQ(near_menus->left, 716.0f);
  // … nor 8 to the caption area.
  const auto near_captions = title_bar::workspace_title_box(100.0f, 700.0f, 200.0f, 120.0f, 690.0f);
  ASSERT_TRUE(near_captions);
  EXPECT_FLOAT_EQ(near_captions->left, 560.0f);
  // A long title gets a box no wider than the room, at least 90.
  const auto long_title = title_bar::workspace_title_box(100.0f, 600.0f, 220.0f, 900.0f, 690.0f);
  ASSERT_TRUE(long_title);
  EXPECT_FLOAT_EQ(long_title->width, 260.0f);
}

TEST(Logo, MetricsAtTheThreeSizes) {
  const LogoMetrics at24 = logo_metrics(24.0f);
  EXPECT_FLOAT_EQ(at24.corner_radius, 6.0f);
  EXPECT_FLOAT_EQ(at24.baseline_width, 0.8f);
  EXPECT_FLOAT_EQ(at24.pulse_width, 1.4f);
  EXPECT_FLOAT_EQ(at24.dot_radius, 1.8f);
  const LogoMetrics at40 = logo_metrics(40.0f);
  EXPECT_FLOAT_EQ(at40.corner_radius, 11.0f);
  EXPECT_FLOAT_EQ(at40.dot_radius, 2.625f);
  EXPECT_FLOAT_EQ(logo_metrics(38.0f).corner_radius, 10.0f);
}

TEST(Palette, SlotsOfBothPalettes) {
  struct Slot {
    Color orvex::Theme::*field;
    std::uint32_t dark, light;
  };
  const Slot slots[] = {
      {&orvex::Theme::background, 0x0D1015, 0xF4F6F9},   {&orvex::Theme::surface, 0x13171E, 0xECF0F5},
      {&orvex::Theme::surface_raised, 0x1A1F29, 0xFFFFFF}, {&orvex::Theme::text, 0xEEF2F8, 0x111722},
      {&orvex::Theme::text_muted, 0x8E98AA, 0x5E697C},   {&orvex::Theme::border, 0x2A313F, 0xD6DDE7},
      {&orvex::Theme::accent, 0x0EA5E9, 0x0284C7},       {&orvex::Theme::accent_strong, 0x38BDF8, 0x0369A1},
      {&orvex::Theme::on_accent, 0xFFFFFF, 0xFFFFFF},    {&orvex::Theme::accent_subtle, 0x142C3A, 0xE0F2FE},
      {&orvex::Theme::surface_hover, 0x202733, 0xE4EAF2}, {&orvex::Theme::danger, 0xF87171, 0xD02638},
      {&orvex::Theme::success, 0x34D399, 0x108A5E},      {&orvex::Theme::warning, 0xF5B342, 0xC2730C},
  };
  const orvex::Theme dark = app_theme(true);
  const orvex::Theme light = app_theme(false);
  for (const Slot& slot : slots) {
    EXPECT_EQ(dark.*slot.field, Color::from_hex(slot.dark));
    EXPECT_EQ(light.*slot.field, Color::from_hex(slot.light));
  }
  EXPECT_TRUE(dark.dark);
  EXPECT_FALSE(light.dark);
  EXPECT_TRUE(light.comfortable_density);
  EXPECT_FALSE(dark.reduced_motion);
}

TEST(Palette, ThePreferenceChoosesTheBrightness) {
  using services::settings::AppTheme;
  EXPECT_TRUE(palette_is_dark(AppTheme::Dark, false));
  EXPECT_FALSE(palette_is_dark(AppTheme::Light, true));
  EXPECT_FALSE(palette_is_dark(AppTheme::System, false));
  EXPECT_TRUE(palette_is_dark(AppTheme::System, true));
  EXPECT_TRUE(palette_is_dark(AppTheme::System, std::nullopt));
  // The light system palette fills the workspace with #F4F6F9 and tints the drop overlay #0284C7.
  const orvex::Theme system_light = app_theme(palette_is_dark(AppTheme::System, false));
  EXPECT_EQ(system_light.background, Color::from_hex(0xF4F6F9));
  EXPECT_EQ(system_light.accent, Color::from_hex(0x0284C7));
}

TEST(Toolbar, TransportCycleReturnsAfterThreeClicks) {
  domain::TransportPreference t = domain::TransportPreference::AutoDual;
  std::vector<std::string_view> labels;
  for (int i = 0; i < 3; ++i) {
    t = toolbar::next_transport(t);
    labels.push_back(toolbar::transport_label(t));
  }
  EXPECT_EQ(labels, (std::vector<std::string_view>{"TCP", "UDP", "Auto TCP+UDP"}));
}

TEST(Toolbar, UrlFieldWidthStaysWithin150And320) {
  EXPECT_FLOAT_EQ(toolbar::url_field_width(100.0f), 150.0f);
  EXPECT_FLOAT_EQ(toolbar::url_field_width(157.0f), 150.0f);
  EXPECT_FLOAT_EQ(toolbar::url_field_width(250.0f), 242.0f);
  EXPECT_FLOAT_EQ(toolbar::url_field_width(900.0f), 320.0f);
}

TEST(Toolbar, MainButtonByStateAndTab) {
  using toolbar::MainButton;
  struct Case {
    bool pending;
    WorkspaceTab tab;
    const char* url;
    MainButton button;
    bool enabled;
  };
  const Case cases[] = {
      {false, WorkspaceTab::Overview, "rtsp://10.0.0.2/live", MainButton::Probe, true},
      {false, WorkspaceTab::WireLab, "   ", MainButton::Probe, false},
      {false, WorkspaceTab::LiveWall, "rtsp://10.0.0.2/live", MainButton::Watch, true},
      {false, WorkspaceTab::LiveWall, "", MainButton::Watch, false},
      {true, WorkspaceTab::LiveWall, "", MainButton::Stop, true},
      {true, WorkspaceTab::GopXray, "rtsp://10.0.0.2/live", MainButton::Stop, true},
  };
  for (const Case& c : cases) {
    const auto shown = toolbar::main_action(c.pending, c.tab, c.url);
    EXPECT_EQ(shown.button, c.button) << c.url;
    EXPECT_EQ(shown.enabled, c.enabled) << c.url;
  }
}

TEST(Toolbar, WatchOnTheWallHandsTheUrlOnUnchanged) {
  WorkspaceState working;
  working.url = "rtsp://admin:canary-secret@10.0.0.9/stream";
  working.username = "viewer";
  working.transport = domain::TransportPreference::Udp;
  const UiAction pushed = toolbar::start_action(WorkspaceTab::LiveWall, working);
  const auto* add = std::get_if<model::action::AddCamera>(&pushed);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->request.url, working.url);
  EXPECT_EQ(add->request.username, "viewer");
  EXPECT_TRUE(add->request.name.empty());
  EXPECT_FALSE(add->request.vendor.has_value());
  EXPECT_TRUE(add->request.watch_now);
  EXPECT_EQ(add->request.transport, domain::TransportPreference::Udp);
  EXPECT_TRUE(std::holds_alternative<model::action::StartProbe>(toolbar::start_action(WorkspaceTab::Overview, working)));
}

TEST(PlaceholderCard, SizeAndPosition) {
  struct Case {
    Rect region;
    bool pending;
    Rect card;
  };
  const Case cases[] = {
      {Rect{{0, 0}, {1200, 800}}, false, Rect::from_center_size({600, 400}, {580, 184})},
      {Rect{{100, 50}, {1300, 850}}, true, Rect::from_center_size({700, 450}, {580, 192})},
      // A region 300 wide still has an area 360 wide; the card is 312 wide.
      {Rect{{0, 0}, {300, 100}}, false, Rect::from_center_size({180, 120}, {312, 184})},
  };
  for (const Case& c : cases) EXPECT_EQ(placeholder::card_rect(c.region, c.pending), c.card);
}

TEST(StartupDialog, WidthsOfItsButtonsAndTiles) {
  EXPECT_FLOAT_EQ(startup::transport_button_width(40.0f, true), 116.0f);
  EXPECT_FLOAT_EQ(startup::transport_button_width(100.3f, true), 125.0f);
  EXPECT_FLOAT_EQ(startup::transport_button_width(100.3f, false), 119.0f);
  EXPECT_FLOAT_EQ(startup::footer_button_width(60.0f, true), 118.0f);
  EXPECT_FLOAT_EQ(startup::footer_button_width(80.2f, true), 127.0f);
  EXPECT_FLOAT_EQ(startup::footer_button_width(80.2f, false), 119.0f);
  EXPECT_FLOAT_EQ(startup::tile_width(570.0f), 280.0f);
  EXPECT_FLOAT_EQ(startup::tile_width(250.0f), 140.0f);
}

}  // namespace
}  // namespace korvane::ui::shell
