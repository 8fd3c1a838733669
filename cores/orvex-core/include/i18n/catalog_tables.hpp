#pragma once
// The declarations of a catalog's tables, one per language, shared by every catalog (the
// component library's and the application's). Each table is defined in a source file of its
// own; the catalog's source gathers them into overlays.
//
// A catalog writes KORVANE_CATALOG_TABLES(<key count>); in a namespace of its own: kKeyCount,
// the catalog's `Table` type and the ten tables, kEnglish to kRussian. It is a macro because
// the definitions in that namespace have external linkage only through declarations there.
#include <cstddef>

#include "i18n/catalog.hpp"

#define KORVANE_CATALOG_TABLES(key_count)                        \
  inline constexpr std::size_t kKeyCount = key_count;            \
  using Table = ::korvane::orvex::i18n::CatalogTable<kKeyCount>; \
  extern const Table kEnglish;                                   \
  extern const Table kSimplifiedChinese;                         \
  extern const Table kTraditionalChinese;                        \
  extern const Table kJapanese;                                  \
  extern const Table kKorean;                                    \
  extern const Table kGerman;                                    \
  extern const Table kFrench;                                    \
  extern const Table kSpanish;                                   \
  extern const Table kPortuguese;                                \
  extern const Table kRussian
