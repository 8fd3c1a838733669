/*
 * Tests how the chosen language is kept in the context's memory and read back. Setting it writes
 * two entries, an unpersisted language value and a persisted code string, and asks for a repaint.
 * Reading gives either the raw value or one resolved to a real language, which then picks the
 * catalog and the window captions.
 */
#include "i18n/active_language.hpp"

#include <gtest/gtest.h>

#include <string>

#include "../toolkit/headless.hpp"
#include "i18n/window.hpp"

namespace korvane::orvex::i18n {
namespace {

const Id kActive = Id::from_name("orvex.language.active");
const Id kSelection = Id::from_name("orvex.language.selection");

TEST(ActiveLanguage, IsEnglishBeforeAnyIsSet) {
  testing::Headless ui;
  // The raw value stays Unset and current_language does the fallback, so a caller can still tell
  // that nothing was chosen.
  EXPECT_EQ(active_language(ui.ctx), Language::Unset);
  EXPECT_EQ(current_language(ui.ctx), Language::English);
  EXPECT_EQ(component_catalog(ui.ctx).language, Language::English);
  EXPECT_EQ(window_captions(current_language(ui.ctx)).close, "Close");
}

TEST(ActiveLanguage, SettingItStoresTheByteAndThePersistedCode) {
  testing::Headless ui;
  set_active_language(ui.ctx, Language::TraditionalChinese);
  EXPECT_EQ(active_language(ui.ctx), Language::TraditionalChinese);
  EXPECT_EQ(ui.ctx.memory().get<std::string>(kSelection), "zh-Hant");
  EXPECT_TRUE(ui.ctx.memory().is_persisted<std::string>(kSelection));
  EXPECT_FALSE(ui.ctx.memory().is_persisted<Language>(kActive));
}

TEST(ActiveLanguage, EveryTextFollowsTheSetLanguage) {
  testing::Headless ui;
  set_active_language(ui.ctx, Language::Korean);
  EXPECT_EQ(current_language(ui.ctx), Language::Korean);
  EXPECT_EQ(window_captions(current_language(ui.ctx)).restore, "이전 크기로");
  EXPECT_EQ(component_catalog(ui.ctx).lookup("menu.help"), "도움말");
}

TEST(ActiveLanguage, SettingItRequestsARepaintEvenWhenUnchanged) {
  testing::Headless ui;
  // The second pass sets the value that is already stored and must still get a repaint with no
  // delay.
  for (int i = 0; i < 2; ++i) {
    const FrameOutput out = ui.frame([](Ui& region) { set_active_language(region.ctx(), Language::German); });
    ASSERT_TRUE(out.repaint_after.has_value());
    EXPECT_EQ(*out.repaint_after, 0.0);
  }
  EXPECT_FALSE(ui.frame([](Ui&) {}).repaint_after.has_value());
}

TEST(ActiveLanguage, AValueOutsideTheTenLanguagesStoresEnglish) {
  testing::Headless ui;
  // Russian comes first so that the English result proves an overwrite, not a default that was
  // there before or an ignored call.
  set_active_language(ui.ctx, Language::Russian);
  set_active_language(ui.ctx, static_cast<Language>(200));
  EXPECT_EQ(active_language(ui.ctx), Language::English);
  EXPECT_EQ(ui.ctx.memory().get<std::string>(kSelection), "en");
}

}  // namespace
}  // namespace korvane::orvex::i18n
