/*
 * Converts languages to codes and native names, and written codes back to languages. The two name
 * tables are indexed by the numeric value of Language, so their rows must follow the enum's order.
 * effective_language guards each index by turning out-of-range values into English.
 */
#include "i18n/language.hpp"

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::orvex::i18n {

namespace {

constexpr std::array<std::string_view, kLanguageCount> kCodes = {
    "en", "zh-CN", "zh-Hant", "ja", "ko", "de", "fr", "es", "pt", "ru",
};

constexpr std::array<std::string_view, kLanguageCount> kNativeNames = {
    "English", "简体中文", "繁體中文", "日本語", "한국어", "Deutsch", "Français", "Español", "Português", "Русский",
};

struct CodeAlias {
  std::string_view code;
  Language language;
};

// Codes here must be lower case, since input is folded before the comparison. Each entry of kCodes
// needs its lower-case form here too, or a code from language_code would read back as English.
constexpr std::array<CodeAlias, 17> kAliases = {{
    {"zh", Language::SimplifiedChinese},
    {"zh-cn", Language::SimplifiedChinese},
    {"zh-hans", Language::SimplifiedChinese},
    {"zh-tw", Language::TraditionalChinese},
    {"zh-hk", Language::TraditionalChinese},
    {"zh-hant", Language::TraditionalChinese},
    {"ja", Language::Japanese},
    {"jp", Language::Japanese},
    {"ko", Language::Korean},
    {"kr", Language::Korean},
    {"de", Language::German},
    {"fr", Language::French},
    {"es", Language::Spanish},
    {"pt", Language::Portuguese},
    {"pt-br", Language::Portuguese},
    {"ru", Language::Russian},
    {"en", Language::English},
}};

}  // namespace

Language effective_language(Language language) {
  return static_cast<std::uint8_t>(language) < kLanguageCount ? language : Language::English;
}

std::string_view language_code(Language language) {
  return kCodes[static_cast<std::uint8_t>(effective_language(language))];
}

std::string_view language_native_name(Language language) {
  return kNativeNames[static_cast<std::uint8_t>(effective_language(language))];
}

Language normalize_language_code(std::string_view code) {
  const std::string folded = common::ascii_lowercase(common::trim_unicode_whitespace(code));
  // The whole code has to match: `pt-BR` is found as `pt-br`, but `de-AT` matches nothing and
  // gives English.
  for (const CodeAlias& alias : kAliases) {
    if (alias.code == folded) return alias.language;
  }
  return Language::English;
}

}  // namespace korvane::orvex::i18n
