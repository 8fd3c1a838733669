#pragma once
// The tables of the application's catalog, one per language.
#include "i18n/catalog_tables.hpp"

namespace korvane::services::i18n::app_texts {

KORVANE_CATALOG_TABLES(247);

}  // namespace korvane::services::i18n::app_texts
