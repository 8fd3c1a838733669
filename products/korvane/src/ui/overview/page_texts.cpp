#include "app/i18n/app_catalog.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui_overview {

orvex::i18n::Catalog page_texts(orvex::i18n::Language language) { return app::app_catalog(language); }

orvex::i18n::Catalog page_texts(const orvex::Context& ctx) { return app::app_catalog(ctx); }

}  // namespace korvane::ui_overview
