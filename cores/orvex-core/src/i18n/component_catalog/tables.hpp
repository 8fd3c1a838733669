#pragma once
// The tables of the component library's catalog, one per language.
#include "i18n/catalog_tables.hpp"

namespace korvane::orvex::i18n::component_texts {

KORVANE_CATALOG_TABLES(121);

}  // namespace korvane::orvex::i18n::component_texts
