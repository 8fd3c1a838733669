/*
 * Joins the component library's tables into a catalog, with English as the base and nine other
 * languages as overlays.
 */
#include "i18n/component_catalog.hpp"

#include "i18n/component_catalog/tables.hpp"

namespace korvane::orvex::i18n {

namespace {

using namespace component_texts;

// constinit makes the compiler reject a table that needs run-time initialisation, so other static
// initialisers can already read it.
constinit const auto kOverlays = overlays_in_language_order(kSimplifiedChinese, kTraditionalChinese, kJapanese,
                                                            kKorean, kGerman, kFrench, kSpanish, kPortuguese, kRussian);

}  // namespace

std::span<const CatalogEntry> component_catalog_base() { return kEnglish; }

std::span<const CatalogOverlay> component_catalog_overlays() { return kOverlays; }

Catalog component_catalog(Language language) {
  return {kEnglish, kOverlays, effective_language(language)};
}

}  // namespace korvane::orvex::i18n
