#pragma once
// The application's own catalog: every text of the window frame, the dialogs and the pages, in
// English and nine overlays (languages 1 to 9, in that order). Pages build the view each pass in
// the active language; it costs nothing to copy.
#include <span>

#include "i18n/catalog.hpp"
#include "toolkit/context.hpp"

namespace korvane::services::i18n {

std::span<const orvex::i18n::CatalogEntry> app_catalog_base();
std::span<const orvex::i18n::CatalogOverlay> app_catalog_overlays();

// The application's catalog view for `language` (unset counts as English).
orvex::i18n::Catalog app_catalog(orvex::i18n::Language language);

// The view in the context's active language.
orvex::i18n::Catalog app_catalog(const orvex::Context& ctx);

}  // namespace korvane::services::i18n
