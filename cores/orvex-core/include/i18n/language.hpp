#pragma once
// The interface language: one byte that numbers the ten languages in the order of the
// catalogs' overlays, and the codes under which a choice is stored.
#include <array>
#include <cstdint>
#include <string_view>

namespace korvane::orvex::i18n {

enum class Language : std::uint8_t {
  English = 0,
  SimplifiedChinese = 1,
  TraditionalChinese = 2,
  Japanese = 3,
  Korean = 4,
  German = 5,
  French = 6,
  Spanish = 7,
  Portuguese = 8,
  Russian = 9,
  // No language was ever chosen; every lookup then uses English.
  Unset = 10,
};

inline constexpr int kLanguageCount = 10;

inline constexpr std::array<Language, kLanguageCount> kAllLanguages = {
    Language::English,    Language::SimplifiedChinese, Language::TraditionalChinese,
    Language::Japanese,   Language::Korean,            Language::German,
    Language::French,     Language::Spanish,           Language::Portuguese,
    Language::Russian,
};

// The stored code of a language ("en", "zh-CN", "zh-Hant", …); English's for anything that is
// not one of the ten.
std::string_view language_code(Language language);

// The language's name in itself ("Deutsch", "日本語", …), as a language picker shows it.
std::string_view language_native_name(Language language);

// Unset and out-of-range bytes become English; the ten languages stay as they are.
Language effective_language(Language language);

// A language code as the preferences hold it, read leniently: white space around it and ASCII
// case do not matter, and the usual regional spellings are accepted ("zh-tw", "pt-br", "jp").
// Anything not recognised, the empty text included, is English.
Language normalize_language_code(std::string_view code);

}  // namespace korvane::orvex::i18n
