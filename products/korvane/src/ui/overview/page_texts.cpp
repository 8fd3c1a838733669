/*
 * Takes the pages' texts from the application's catalog, either for a given language or for a UI
 * context.
 */
#include "services/i18n/app_catalog.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview {

orvex::i18n::Catalog page_texts(orvex::i18n::Language language) { return services::i18n::app_catalog(language); }

orvex::i18n::Catalog page_texts(const orvex::Context& ctx) { return services::i18n::app_catalog(ctx); }

}  // namespace korvane::ui::overview
