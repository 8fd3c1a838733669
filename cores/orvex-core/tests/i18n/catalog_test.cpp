#include "i18n/catalog.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <array>

namespace korvane::orvex::i18n {
namespace {

constexpr std::array<CatalogEntry, 3> kBase = {{
    {"menu.file", "File"},
    {"menu.help", "Help"},
    {"page.summary", "{start}–{end} of {total}"},
}};
constexpr std::array<CatalogEntry, 1> kGerman = {{{"menu.file", "Datei"}}};
constexpr std::array<CatalogEntry, 2> kGermanSecond = {{{"menu.file", "Ablage"}, {"menu.help", "Hilfe"}}};
constexpr std::array<CatalogEntry, 1> kFakeEnglish = {{{"menu.file", "not English"}}};
constexpr std::array<CatalogEntry, 1> kRussian = {{{"page.summary", "{start}–{end} из {total}"}}};

constexpr std::array<CatalogOverlay, 5> kOverlays = {{
    {kFakeEnglish, Language::English},
    {kGerman, Language::German},
    {kGermanSecond, Language::German},
    {{}, Language::French},
    {kRussian, Language::Russian},
}};

struct LookupCase {
  Language language;
  const char* key;
  const char* expected;

  friend void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << language_code(c.language) << " \"" << c.key << '"';
  }
};

class CatalogLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(CatalogLookupTest, TakesOverlayThenEnglishThenKey) {
  const LookupCase& c = GetParam();
  const Catalog catalog{kBase, kOverlays, c.language};
  EXPECT_EQ(catalog.lookup(c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogLookupTest,
    testing::Values(
        // English never consults an overlay, even one that claims to be English.
        LookupCase{Language::English, "menu.file", "File"},
        LookupCase{Language::German, "menu.file", "Datei"},
        // Only the first overlay of a language is searched; a miss falls back to English.
        LookupCase{Language::German, "menu.help", "Help"},
        // An empty overlay and a language without overlay give English.
        LookupCase{Language::French, "menu.help", "Help"},
        LookupCase{Language::Japanese, "menu.file", "File"},
        // A key that no table holds shows as itself.
        LookupCase{Language::German, "menu.missing", "menu.missing"},
        LookupCase{Language::English, "", ""},
        // Keys compare byte for byte: no case folding, no trimming.
        LookupCase{Language::English, "Menu.File", "Menu.File"},
        LookupCase{Language::English, "menu.file ", "menu.file "}));

TEST(CatalogLookup, ReturnsTheCallersKeyWhenMissing) {
  const Catalog catalog{kBase, kOverlays, Language::German};
  const std::string key = "wall.title";
  EXPECT_EQ(catalog.lookup(key).data(), key.data());
}

TEST(CatalogLookupFormat, FillsTheLookedUpText) {
  const Catalog russian{kBase, kOverlays, Language::Russian};
  const FormatArg args[] = {{"start", "1"}, {"end", "30"}, {"total", "90"}};
  EXPECT_EQ(russian.lookup_format("page.summary", args), "1–30 из 90");
  // A missing key is formatted too.
  const FormatArg count[] = {{"count", "4"}};
  EXPECT_EQ(russian.lookup_format("{count} missing", count), "4 missing");
}

}  // namespace
}  // namespace korvane::orvex::i18n
