/*
 * Finds UI texts by key. A lookup tries the overlay of the catalog's language, then the base
 * table, and at last returns the key itself, so an unknown key shows on screen as written.
 */
#include "i18n/catalog.hpp"

#include <algorithm>

namespace korvane::orvex::i18n {

const CatalogEntry* find_entry(std::span<const CatalogEntry> entries, std::string_view key) {
  // string_view equality compares lengths before bytes.
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const CatalogEntry& entry) { return entry.key == key; });
  // The pointer refers into the caller's table; with duplicate keys the first entry wins.
  return it == entries.end() ? nullptr : &*it;
}

std::string_view Catalog::lookup(std::string_view key) const {
  if (language != Language::English) {
    const auto overlay = std::find_if(overlays.begin(), overlays.end(),
                                      [&](const CatalogOverlay& o) { return o.language == language; });
    if (overlay != overlays.end()) {
      if (const CatalogEntry* entry = find_entry(overlay->entries, key)) return entry->text;
    }
  }
  if (const CatalogEntry* entry = find_entry(base, key)) return entry->text;
  // This view is the caller's own `key`, which must outlive the result.
  return key;
}

std::string Catalog::lookup_format(std::string_view key, std::span<const FormatArg> args) const {
  return catalog_format::format(lookup(key), args);
}

}  // namespace korvane::orvex::i18n
