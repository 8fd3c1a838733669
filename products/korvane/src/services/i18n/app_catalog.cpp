/*
 * Joins the English table and its overlays into a catalog view for one language; the version that
 * takes a context only looks up the active language and calls the other.
 */
#include "services/i18n/app_catalog.hpp"

#include "services/i18n/app_catalog/tables.hpp"
#include "i18n/active_language.hpp"

namespace korvane::services::i18n {

namespace {

using namespace app_texts;
using orvex::i18n::CatalogOverlay;
using orvex::i18n::Language;

// The arguments must follow the order of the language numbers, 1 to 9. constinit has the list
// ready before any dynamic initialization runs.
constinit const auto kOverlays =
    orvex::i18n::overlays_in_language_order(kSimplifiedChinese, kTraditionalChinese, kJapanese, kKorean, kGerman,
                                            kFrench, kSpanish, kPortuguese, kRussian);

}  // namespace

std::span<const orvex::i18n::CatalogEntry> app_catalog_base() { return kEnglish; }

std::span<const CatalogOverlay> app_catalog_overlays() { return kOverlays; }

orvex::i18n::Catalog app_catalog(Language language) {
  return {kEnglish, kOverlays, orvex::i18n::effective_language(language)};
}

orvex::i18n::Catalog app_catalog(const orvex::Context& ctx) {
  return app_catalog(orvex::i18n::current_language(ctx));
}

}  // namespace korvane::services::i18n
