#pragma once
// The component library's own catalog: the texts its widgets and window chrome show by
// themselves, in English and nine overlays (languages 1 to 9, in that order).
#include <span>

#include "i18n/catalog.hpp"

namespace korvane::orvex::i18n {

std::span<const CatalogEntry> component_catalog_base();
std::span<const CatalogOverlay> component_catalog_overlays();

// The library's catalog view for `language` (unset counts as English).
Catalog component_catalog(Language language);

}  // namespace korvane::orvex::i18n
