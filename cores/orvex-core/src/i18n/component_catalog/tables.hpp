#pragma once
// The tables of the component library's catalog, one per language.
#include <cstddef>

#include "i18n/catalog.hpp"

namespace korvane::orvex::i18n::component_texts {

inline constexpr std::size_t kKeyCount = 121;
using Table = CatalogTable<kKeyCount>;

extern const Table kEnglish;
extern const Table kSimplifiedChinese;
extern const Table kTraditionalChinese;
extern const Table kJapanese;
extern const Table kKorean;
extern const Table kGerman;
extern const Table kFrench;
extern const Table kSpanish;
extern const Table kPortuguese;
extern const Table kRussian;

}  // namespace korvane::orvex::i18n::component_texts
