/*
 * Checks how the add-camera form turns a draft into a stream URL and an add request. The host
 * field comes first; if it is empty, the connection bar's URL stands in. A bare host is combined
 * with the vendor preset's port and path, a full RTSP URL is used as typed, and an address with
 * another scheme is kept so that the form can refuse it. Field widths and the password hint are
 * checked on their own.
 */
#include "ui/wall/add_form_model.hpp"

#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"

namespace korvane::ui::wall {
namespace {

using services::cameras::kVendorPresets;
using services::cameras::rtsp_url_from_form;

// Positions in kVendorPresets. The cases below depend on that order, so a preset inserted before
// either one breaks them.
constexpr std::size_t kHikvision = 0;
constexpr std::size_t kUnifi = 5;

TEST(VendorPresets, UrlsFromHostPresetAndStream) {
  struct Case {
    std::string_view host;
    std::size_t preset;
    bool sub;
    std::string_view url;
  };
  const Case cases[] = {
      {"192.168.1.64", kHikvision, false, "rtsp://192.168.1.64:554/Streaming/Channels/101"},
      {"192.168.1.64", kHikvision, true, "rtsp://192.168.1.64:554/Streaming/Channels/102"},
      {"192.168.1.64", kUnifi, false, "rtsp://192.168.1.64:7447/s0"},
      {"192.168.1.64", kUnifi, true, "rtsp://192.168.1.64:7447/s2"},
      {"  cam.local \t", 1, false, "rtsp://cam.local:554/cam/realmonitor?channel=1&subtype=0"},
      {"", 6, true, "rtsp://192.168.1.100:8554/sub"},
      {"   ", 2, true, "rtsp://192.168.1.100:554/axis-media/media.amp?resolution=640x360"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtsp_url_from_form(c.host, kVendorPresets[c.preset], c.sub), c.url);
  ASSERT_EQ(kVendorPresets.size(), 7u);
  EXPECT_EQ(kVendorPresets[3].name, "Reolink");
  EXPECT_EQ(kVendorPresets[4].sub_path, "/stream2");
  // The two treat an index past the end differently: preset_at(7) goes back to the first entry,
  // while highlighted_preset(9) stops at the last one, 6.
  EXPECT_EQ(&preset_at(7), &kVendorPresets[0]);
  EXPECT_EQ(highlighted_preset(9), 6u);
}

TEST(AddForm, EffectiveUrlAndPreview) {
  struct Case {
    std::string_view host;
    std::string_view bar_url;
    std::size_t preset;
    StreamChoice stream;
    std::string_view effective;
    UrlPreview preview;
  };
  // With host and bar URL both empty there is no effective URL, and the preview shows just the
  // preset's port and path, muted, such as :7447/s2 for the UniFi sub stream.
  const Case cases[] = {
      {"192.168.1.64", "", kUnifi, StreamChoice::Main, "rtsp://192.168.1.64:7447/s0",
       {"rtsp://192.168.1.64:7447/s0", false}},
      {"", "", kHikvision, StreamChoice::Main, "", {":554/Streaming/Channels/101", true}},
      {"", "", kUnifi, StreamChoice::Sub, "", {":7447/s2", true}},
      {"", "  rtsp://10.0.0.2/live  ", kHikvision, StreamChoice::Main, "rtsp://10.0.0.2/live",
       {"rtsp://10.0.0.2/live", false}},
      // A full URL is used as typed (trimmed), with its secrets hidden in the preview.
      {" rtsp://admin:pw@10.0.0.3/x ", "", kUnifi, StreamChoice::Sub, "rtsp://admin:pw@10.0.0.3/x",
       {"rtsp://10.0.0.3/x", false}},
      // The scheme is a scheme in any case, and rtsps:// is opened as well: never composed.
      {"RTSP://10.0.0.4", "", kHikvision, StreamChoice::Main, "RTSP://10.0.0.4", {"", false}},
      {"rtsps://10.0.0.4:322/x", "", kHikvision, StreamChoice::Main, "rtsps://10.0.0.4:322/x", {"", false}},
      {"rtsp://", "", kHikvision, StreamChoice::Main, "rtsp://", {"", false}},
      // Another scheme is kept as typed, so that the form can refuse it.
      {"http://127.0.0.1:18202/", "", kHikvision, StreamChoice::Main, "http://127.0.0.1:18202/", {"", false}},
  };
  for (const Case& c : cases) {
    WallDraft draft;
    draft.camera_host = c.host;
    draft.url = c.bar_url;
    draft.vendor_index = c.preset;
    draft.stream_choice = c.stream;
    EXPECT_EQ(effective_url(draft), c.effective) << c.host;
    // An empty preview that isn't muted marks a case whose preview is left out of the check.
    if (!c.preview.text.empty() || c.preview.muted) {
      EXPECT_EQ(url_preview(draft), c.preview) << c.host;
    }
  }
  EXPECT_TRUE(is_full_url("rtsp://a"));
  EXPECT_FALSE(is_full_url("rtsp:/"));
  EXPECT_TRUE(is_full_url("RTSP://camera"));
}

TEST(AddForm, AnAddressOfAnotherSchemeIsRefusedAndNeverComposed) {
  struct Case {
    std::string_view host;
    std::string_view bar_url;
    bool refused;
  };
  const Case cases[] = {
      {"http://127.0.0.1:18202/", "", true},
      {" HTTPS://cam.local/live ", "", true},
      {"file:///etc/passwd", "", true},
      {"onvif+soap://10.0.0.9", "", true},
      {"192.168.1.64", "", false},
      {"cam.local:8554", "", false},
      {"rtsp://10.0.0.2/live", "", false},
      {"rtsps://10.0.0.2/live", "", false},
      {"RTSP://10.0.0.2/live", "", false},
      {"", "", false},
      // The connection bar's URL stands in for an empty host, and is held to the same rule.
      {"", "http://10.0.0.2/", true},
      {"", "rtsp://10.0.0.2/", false},
      // A "://" that follows no scheme is part of a host as typed.
      {"10.0.0.2://x", "", false},
  };
  for (const Case& c : cases) {
    WallDraft draft;
    draft.camera_host = c.host;
    draft.url = c.bar_url;
    EXPECT_EQ(form_refuses_url(draft), c.refused) << c.host << c.bar_url;
    // composed_url must give nullopt for a foreign scheme, or a preset's port and path would be
    // attached to it. The refused bar URL comes with an empty host, so there is nothing to compose
    // in that case.
    if (c.refused && !c.host.empty()) {
      EXPECT_TRUE(has_foreign_scheme(c.host)) << c.host;
      EXPECT_EQ(composed_url(c.host, 0, StreamChoice::Main), std::nullopt) << c.host;
    }
  }
}

TEST(AddForm, WidthsFollowTheDock) {
  // The fields share the width in pairs with a gap of 6: 87 + 87 + 6 = 180 and 110 + 64 + 6 = 180.
  // An odd width gives the spare pixel to the second field, so 181 splits into 87 and 88.
  EXPECT_EQ(form_widths(180), (FormWidths{180, 87, 87, 110, 64}));
  EXPECT_EQ(form_widths(120), (FormWidths{180, 87, 87, 110, 64}));  // never narrower than 180
  EXPECT_EQ(form_widths(260), (FormWidths{260, 127, 127, 176, 78}));
  EXPECT_EQ(form_widths(181), (FormWidths{181, 87, 88, 110, 65}));
}

TEST(AddForm, PasswordHintIsTheTextBeforeTheBracket) {
  EXPECT_EQ(password_hint(services::i18n::app_catalog(orvex::i18n::Language::English)), "Password");
  // Nothing stands before the bracket here, so the hint falls back to the bar.auth text. Without a
  // bracket, as in the next catalog, the whole text is used, trimmed.
  const orvex::i18n::CatalogEntry bracket_first[] = {{"bar.password_hint", " (memory only)"}, {"bar.auth", "Auth"}};
  EXPECT_EQ(password_hint(orvex::i18n::Catalog{bracket_first, {}}), "Auth");
  const orvex::i18n::CatalogEntry no_bracket[] = {{"bar.password_hint", " Kennwort "}};
  EXPECT_EQ(password_hint(orvex::i18n::Catalog{no_bracket, {}}), "Kennwort");
  // Chinese and Japanese write the full-width bracket.
  const std::pair<orvex::i18n::Language, const char*> full_width[] = {
      {orvex::i18n::Language::Japanese, "パスワード"},
      {orvex::i18n::Language::SimplifiedChinese, "密码"},
      {orvex::i18n::Language::TraditionalChinese, "密碼"},
      {orvex::i18n::Language::Russian, "Пароль"},
  };
  for (const auto& [language, hint] : full_width) {
    EXPECT_EQ(password_hint(services::i18n::app_catalog(language)), hint);
  }
}

TEST(AddForm, AddRequestCarriesTheFormAndAUnicastTransport) {
  const std::pair<TransportPreference, TransportPreference> transports[] = {
      {TransportPreference::AutoDual, TransportPreference::Tcp},
      {TransportPreference::Tcp, TransportPreference::Tcp},
      {TransportPreference::Udp, TransportPreference::Udp}};
  for (const auto& [bar, sent] : transports) {
    WallDraft draft;
    draft.camera_name = "Gate";
    draft.camera_host = "192.168.1.64";
    draft.vendor_index = kUnifi;
    // The user name is trimmed, but blanks can be part of a password, so that is passed on
    // unchanged.
    draft.username = "  admin ";
    draft.password = " p w ";
    draft.transport = bar;
    const AddCameraRequest request = form_add_request(draft);
    EXPECT_EQ(request, (AddCameraRequest{"Gate", "rtsp://192.168.1.64:7447/s0", "admin", " p w ", "UniFi Protect",
                                         true, sent}));
  }
  // Only a URL the preset composed is stored with the preset's vendor: not one from the bar,
  // nor one typed in full.
  WallDraft draft;
  draft.url = "rtsp://10.1.1.1/stream";
  draft.vendor_index = 6;
  EXPECT_EQ(form_add_request(draft).url, "rtsp://10.1.1.1/stream");
  EXPECT_EQ(form_add_request(draft).vendor, std::nullopt);
  // The host field now holds a full URL as well, and it wins over the bar's.
  draft.camera_host = "rtsp://10.1.1.2/live";
  EXPECT_EQ(form_add_request(draft).url, "rtsp://10.1.1.2/live");
  EXPECT_EQ(form_add_request(draft).vendor, std::nullopt);
}

}  // namespace
}  // namespace korvane::ui::wall
