#pragma once
// The tables of the application's catalog, one per language.
#include <cstddef>

#include "i18n/catalog.hpp"

namespace korvane::services::i18n::app_texts {

inline constexpr std::size_t kKeyCount = 238;
using Table = orvex::i18n::CatalogTable<kKeyCount>;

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

}  // namespace korvane::services::i18n::app_texts
