#pragma once
// Text catalogs: an English base table plus one overlay per further language. Every visible
// text is looked up by its dotted key in the active language, then in English, then the key
// itself is shown. The component library and the application each own one catalog; both are
// read through the same `Catalog` view.
#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "i18n/catalog_format.hpp"
#include "i18n/language.hpp"

namespace korvane::orvex::i18n {

struct CatalogEntry {
  std::string_view key;
  std::string_view text;  // UTF-8; may hold `{name}` placeholders
};

struct CatalogOverlay {
  std::span<const CatalogEntry> entries;
  Language language;
};

// One language's table of a catalog. Every table of a catalog holds the same keys in the same
// order; the fixed size makes a missing or extra row a build error.
template <std::size_t N>
using CatalogTable = std::array<CatalogEntry, N>;

// A catalog's overlays from its nine translated tables, given in the order of the languages
// after English.
template <std::size_t N, typename... Tables>
  requires(sizeof...(Tables) == kLanguageCount - 2 && (std::same_as<Tables, CatalogTable<N>> && ...))
constexpr std::array<CatalogOverlay, kLanguageCount - 1> overlays_in_language_order(const CatalogTable<N>& first,
                                                                                     const Tables&... rest) {
  std::size_t next = 0;
  return {CatalogOverlay{first, kAllLanguages[++next]}, CatalogOverlay{rest, kAllLanguages[++next]}...};
}

// A borrowed view that costs nothing to copy; build one wherever texts are needed.
struct Catalog {
  std::span<const CatalogEntry> base;
  std::span<const CatalogOverlay> overlays;
  Language language = Language::English;

  // The text of `key`: from the first overlay of the view's language (English never consults
  // an overlay), else from the base, else `key` itself. Allocates nothing.
  std::string_view lookup(std::string_view key) const;

  // `lookup`, then the placeholders filled from `args` (a missing key is formatted too).
  std::string lookup_format(std::string_view key, std::span<const FormatArg> args) const;
};

// Searches one table for the first entry with exactly this key.
const CatalogEntry* find_entry(std::span<const CatalogEntry> entries, std::string_view key);

}  // namespace korvane::orvex::i18n
