#include "i18n/component_catalog.hpp"

#include "i18n/component_catalog/tables.hpp"

namespace korvane::orvex::i18n {

namespace {

using namespace component_texts;

constinit const std::array<CatalogOverlay, kLanguageCount - 1> kOverlays = {{
    {kSimplifiedChinese, Language::SimplifiedChinese},
    {kTraditionalChinese, Language::TraditionalChinese},
    {kJapanese, Language::Japanese},
    {kKorean, Language::Korean},
    {kGerman, Language::German},
    {kFrench, Language::French},
    {kSpanish, Language::Spanish},
    {kPortuguese, Language::Portuguese},
    {kRussian, Language::Russian},
}};

}  // namespace

std::span<const CatalogEntry> component_catalog_base() { return kEnglish; }

std::span<const CatalogOverlay> component_catalog_overlays() { return kOverlays; }

Catalog component_catalog(Language language) {
  return {kEnglish, kOverlays, effective_language(language)};
}

}  // namespace korvane::orvex::i18n
