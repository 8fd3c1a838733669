#pragma once
// The English texts of the wall page's catalog keys. The wall reads every label through a
// `Catalog` view; until the application's catalog carries these keys, `wall_catalog` is that
// view, and the shell passes the application's own in its place.
#include <span>

#include "i18n/catalog.hpp"

namespace korvane::ui::wall {

std::span<const orvex::i18n::CatalogEntry> wall_text_entries();
orvex::i18n::Catalog wall_catalog();

}  // namespace korvane::ui::wall
