#include "services/i18n/app_catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "i18n/catalog_format.hpp"

namespace korvane::services::i18n {
namespace {

using orvex::i18n::Catalog;
using orvex::i18n::CatalogEntry;
using orvex::i18n::CatalogOverlay;
using orvex::i18n::CatalogToken;
using orvex::i18n::Language;
namespace catalog_format = orvex::i18n::catalog_format;

TEST(AppCatalog, HasUniqueKeysInTheBase) {
  const auto base = services::i18n::app_catalog_base();
  ASSERT_EQ(base.size(), 247u);
  EXPECT_EQ(base.front().key, "ov.empty_title");
  EXPECT_EQ(base.back().key, "wall.reconnect_attempt");
  std::set<std::string_view> keys;
  for (const CatalogEntry& entry : base) EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate " << entry.key;
}

TEST(AppCatalog, HasOneOverlayPerFurtherLanguageInLanguageOrder) {
  const auto overlays = services::i18n::app_catalog_overlays();
  ASSERT_EQ(overlays.size(), 9u);
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(overlays[i].language), i + 1);
  }
}

// Every overlay is a complete translation: same keys in the same order, the same placeholder
// names, valid UTF-8 and no empty text.
TEST(AppCatalog, OverlaysMatchTheBaseKeyByKey) {
  const auto base = services::i18n::app_catalog_base();
  for (const CatalogOverlay& overlay : services::i18n::app_catalog_overlays()) {
    SCOPED_TRACE(std::string(orvex::i18n::language_code(overlay.language)));
    ASSERT_EQ(overlay.entries.size(), base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
      const CatalogEntry& english = base[i];
      const CatalogEntry& translated = overlay.entries[i];
      EXPECT_EQ(translated.key, english.key) << "row " << i;
      auto english_names = catalog_format::placeholder_names(english.text);
      auto translated_names = catalog_format::placeholder_names(translated.text);
      std::sort(english_names.begin(), english_names.end());
      std::sort(translated_names.begin(), translated_names.end());
      EXPECT_EQ(translated_names, english_names) << english.key;
    }
  }
}

TEST(AppCatalog, EveryTextIsNonEmptyValidUtf8WithoutStrayBraces) {
  std::vector<std::span<const CatalogEntry>> tables = {services::i18n::app_catalog_base()};
  for (const CatalogOverlay& overlay : services::i18n::app_catalog_overlays()) tables.push_back(overlay.entries);
  for (const auto& table : tables) {
    for (const CatalogEntry& entry : table) {
      EXPECT_FALSE(entry.text.empty()) << entry.key;
      EXPECT_TRUE(common::is_valid_utf8(entry.text)) << entry.key;
      for (const CatalogToken& token : catalog_format::parse(entry.text)) {
        EXPECT_NE(token.kind, CatalogToken::Kind::Verbatim) << entry.key << ": " << entry.text;
      }
    }
  }
}

TEST(AppCatalog, PlaceholdersAreTheDocumentedOnes) {
  const Catalog english = services::i18n::app_catalog(Language::English);
  const std::pair<const char*, std::vector<std::string_view>> expected[] = {
      {"drop.overlay", {"file"}},
      {"status.live_badge", {"count"}},
      {"status.live_streams", {"count"}},
      {"exp.tile_annexb_title", {"ext"}},
      {"ov.lost_badge", {"count"}},
      {"ov.steps_count", {"count"}},
      {"gop.chart_caption", {"start", "end", "total"}},
      {"gop.zoom_all", {"count"}},
      {"cmp.summary_improved", {"count"}},
      {"cmp.summary_mixed", {"improved", "regressed", "changed"}},
      {"wall.empty_slot", {"slot"}},
      {"wall.last_frame", {"time"}},
      {"wall.reconnect_attempt", {"attempt"}},
  };
  for (const auto& [key, names] : expected) {
    EXPECT_EQ(catalog_format::placeholder_names(english.lookup(key)), names) << key;
  }
  std::size_t with_placeholders = 0;
  for (const CatalogEntry& entry : services::i18n::app_catalog_base()) {
    if (!catalog_format::placeholder_names(entry.text).empty()) ++with_placeholders;
  }
  EXPECT_EQ(with_placeholders, 15u);
}

// The English texts that the window frame shows, word for word.
TEST(AppCatalog, EnglishFrameTexts) {
  const Catalog english = services::i18n::app_catalog(Language::English);
  const std::pair<const char*, const char*> expected[] = {
      {"menu.probe", "Stream"},
      {"menu.view", "View"},
      {"menu.export", "Export"},
      {"menu.quick_connect", "Quick Connect..."},
      {"menu.open_capture", "Open PCAP / Session..."},
      {"menu.load_sample", "Load Example Trace"},
      {"menu.settings", "Preferences..."},
      {"wall.scan_lan", "Scan LAN Cameras"},
      {"menu.run_probe", "Run Live Probe"},
      {"menu.stop_probe", "Stop Active Probe"},
      {"menu.compare_ab", "A/B Baseline Compare..."},
      {"menu.pin_baseline", "Pin Current as Baseline A"},
      {"menu.clear_baseline", "Clear Baseline A"},
      {"menu.copy_ai", "Copy Diagnostic Summary"},
      {"menu.copy_recipes", "Copy Pipeline Repro Recipes"},
      {"exp.tile_json_title", "JSON Telemetry (.json)"},
      {"exp.tile_pdf_title", "PDF Proof Report (.pdf)"},
      {"exp.tile_html_title", "Interactive HTML (.html)"},
      {"exp.tile_md_title", "Markdown Report (.md)"},
      {"exp.tile_kvsession_title", "Shareable Archive (.kvsession)"},
      {"exp.tile_annexb_title", "Raw Annex-B (.{ext})"},
      {"menu.about", "About Korvane"},
      {"tab.wall", "Live Wall"},
      {"tab.overview", "Diagnosis"},
      {"tab.gop", "GOP & Codec"},
      {"tab.wire", "Wire & RTP"},
      {"bar.open", "Open PCAP"},
      {"bar.probe", "Probe"},
      {"wall.watch", "Watch"},
      {"bar.stop", "Stop"},
      {"bar.auth", "Auth"},
      {"bar.username_hint", "Username"},
      {"bar.password_hint", "Password (memory-only, never persisted)"},
      {"bar.auth_label", "RTSP Credentials (auto-redacted in logs & exports):"},
      {"wall.connecting", "Connecting stream…"},
      {"wall.window_title", "Live Camera Monitor"},
      {"status.live_badge", "{count} LIVE"},
      {"status.live_streams", "{count} live monitor stream(s)"},
      {"drop.overlay", "Drop {file} to inspect PCAP or .kvsession"},
      {"about.tagline", "RTSP/ONVIF Multi-Camera Monitor & Broadcast Diagnostics"},
      {"startup.subtitle", "Multi-camera RTSP/ONVIF live monitor wall, MP4 recorder & stream analyzer"},
      {"startup.hero_title", "Watch, record & troubleshoot any IP camera locally"},
      {"startup.hero_desc",
       "1-click ONVIF discovery, 1×1–4×4 monitor wall, instant PNG snapshots, lossless MP4 recording & broadcast "
       "RTSP/GOP diagnostics."},
      {"startup.discover_lan", "Discover LAN Cameras (ONVIF)"},
      {"startup.discover_lan_sub", "Scan local subnet via WS-Discovery multicast"},
      {"startup.open_pcap", "Open PCAP / .kvsession"},
      {"startup.open_pcap_sub", ".pcap · .pcapng · .cap · .kvsession"},
      {"startup.recent", "Recent Cameras & Captures"},
      {"startup.watch_now", "Watch Live"},
      {"startup.probe_now", "Run Probe"},
      {"startup.explore_sample", "Example Trace"},
      {"startup.dismiss", "Enter Studio"},
      {"set.title", "Preferences"},
      {"set.appearance", "Appearance"},
      {"set.language", "Interface Language"},
      {"set.transport", "Default Transport Strategy"},
      {"set.user_agent", "Default Client User-Agent"},
      {"set.duration", "Probe Capture Window (seconds)"},
      {"set.timeout", "Connect / Control Timeout (ms)"},
      {"set.save", "Apply & Save"},
      {"set.theme_dark", "Dark"},
      {"set.theme_light", "Light"},
      {"set.theme_system", "System"},
      {"ov.empty_title", "No Stream Probe Loaded Yet"},
      {"wire.rtsp_title", "RTSP Wire Lab (Credentials Auto-Redacted)"},
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(english.lookup(key), text) << key;
}

// The URL hint shows an address without user and password, so that credentials go to the
// credential strip; it is the same address in every language.
TEST(AppCatalog, UrlHintCarriesNoCredentials) {
  for (Language language : orvex::i18n::kAllLanguages) {
    const std::string_view hint = services::i18n::app_catalog(language).lookup("bar.url_hint");
    EXPECT_EQ(hint, "rtsp://192.168.1.64:554/stream1");
    EXPECT_EQ(hint.find('@'), std::string_view::npos);
  }
}

TEST(AppCatalog, AboutPrivacyIsOneLineOfThreeClaims) {
  for (Language language : orvex::i18n::kAllLanguages) {
    const std::string text(services::i18n::app_catalog(language).lookup("about.privacy"));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::size_t separators = 0;
    for (std::size_t at = text.find(" · "); at != std::string::npos; at = text.find(" · ", at + 1)) ++separators;
    EXPECT_EQ(separators, 2u) << text;
  }
}

struct ShownText {
  const char* key;
  std::array<const char*, 10> texts;  // in language order
};

// The tab and menu headings, in every language.
const ShownText kShownTexts[] = {
    {"tab.wall",
     {"Live Wall", "监控墙", "監看牆", "ライブウォール", "라이브 월", "Live-Wand", "Mur en direct", "Muro en vivo",
      "Mural ao vivo", "Видеостена"}},
    {"tab.overview",
     {"Diagnosis", "诊断", "診斷", "診断", "진단", "Diagnose", "Diagnostic", "Diagnóstico", "Diagnóstico",
      "Диагностика"}},
    {"menu.probe", {"Stream", "流", "串流", "ストリーム", "스트림", "Stream", "Flux", "Flujo", "Stream", "Поток"}},
    {"menu.view", {"View", "视图", "檢視", "表示", "보기", "Ansicht", "Affichage", "Ver", "Exibir", "Вид"}},
    {"menu.export",
     {"Export", "导出", "匯出", "書き出し", "내보내기", "Export", "Exporter", "Exportar", "Exportar", "Экспорт"}},
    {"bar.stop", {"Stop", "停止", "停止", "停止", "중지", "Stopp", "Arrêter", "Detener", "Parar", "Стоп"}},
};

TEST(AppCatalog, ShowsTheFrameTextsInEveryLanguage) {
  for (const ShownText& row : kShownTexts) {
    for (Language language : orvex::i18n::kAllLanguages) {
      EXPECT_EQ(services::i18n::app_catalog(language).lookup(row.key), row.texts[static_cast<int>(language)])
          << row.key << " in " << orvex::i18n::language_code(language);
    }
  }
}

// German, French, Spanish and Russian put a no-break space before a percent sign.
TEST(AppCatalog, PercentSignsFollowTheLanguagesSpacing) {
  const std::string_view nbsp_percent = "\u00a0%";
  for (Language language : {Language::German, Language::French, Language::Spanish}) {
    EXPECT_NE(services::i18n::app_catalog(language).lookup("about.privacy").find(nbsp_percent), std::string_view::npos);
  }
  for (Language language : {Language::English, Language::SimplifiedChinese, Language::Portuguese}) {
    EXPECT_NE(services::i18n::app_catalog(language).lookup("about.privacy").find("100%"), std::string_view::npos);
  }
}

TEST(AppCatalog, UnsetLanguageReadsEnglish) {
  EXPECT_EQ(services::i18n::app_catalog(Language::Unset).language, Language::English);
  EXPECT_EQ(services::i18n::app_catalog(Language::Unset).lookup("tab.wall"), "Live Wall");
  EXPECT_EQ(services::i18n::app_catalog(Language::German).lookup("no.such.key"), "no.such.key");
}

}  // namespace
}  // namespace korvane::services::i18n
