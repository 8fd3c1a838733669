/*
 * Tests the conversions between a language value and its code, and the fallbacks around them.
 * Reading a code is lenient about case, outer white space and a few aliases, while writing gives
 * one fixed code per language. Whatever cannot be recognised, be it a text or a number, ends as
 * English, so callers need no error path.
 */
#include "i18n/language.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace korvane::orvex::i18n {
namespace {

// A code as it might be read from storage and the language it must give; the code is quoted when
// printed so that spaces around it can be seen.
struct NormalizeCase {
  const char* code;
  Language expected;

  friend void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }
};

class NormalizeLanguageCodeTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeLanguageCodeTest, ReadsStoredCodesLeniently) {
  EXPECT_EQ(normalize_language_code(GetParam().code), GetParam().expected) << "code: " << GetParam().code;
}

// A code is trimmed and compared without regard to case, then matched as a whole: "  ZH-HANT \t"
// is read like zh-hant and gives Traditional Chinese. Region suffixes are not stripped in general,
// so pt-BR is accepted while de-AT falls to English instead of German. An underscore does not
// count as a hyphen, as zh_CN shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeLanguageCodeTest,
    testing::Values(NormalizeCase{"zh", Language::SimplifiedChinese},
                    NormalizeCase{"zh-CN", Language::SimplifiedChinese},
                    NormalizeCase{"zh-Hans", Language::SimplifiedChinese},
                    NormalizeCase{"zh-TW", Language::TraditionalChinese},
                    NormalizeCase{"zh-hk", Language::TraditionalChinese},
                    NormalizeCase{"  ZH-HANT \t", Language::TraditionalChinese},
                    NormalizeCase{"ja", Language::Japanese}, NormalizeCase{"JP", Language::Japanese},
                    NormalizeCase{"ko", Language::Korean}, NormalizeCase{"kr", Language::Korean},
                    NormalizeCase{"de", Language::German}, NormalizeCase{"fr", Language::French},
                    NormalizeCase{"es", Language::Spanish}, NormalizeCase{"pt", Language::Portuguese},
                    NormalizeCase{"pt-BR", Language::Portuguese}, NormalizeCase{"ru", Language::Russian},
                    NormalizeCase{"\u00a0ru\u3000", Language::Russian},  // Unicode white space
                    NormalizeCase{"en", Language::English}, NormalizeCase{"", Language::English},
                    NormalizeCase{"   ", Language::English}, NormalizeCase{"de-AT", Language::English},
                    NormalizeCase{"zh_CN", Language::English}, NormalizeCase{"klingon", Language::English}));

TEST(LanguageCode, IsTheStoredCodeOfEachLanguage) {
  // Listed in the order of the language values, which index the array. These codes are persisted
  // with the user's selection, so a changed one must still be readable by normalize_language_code.
  const char* expected[] = {"en", "zh-CN", "zh-Hant", "ja", "ko", "de", "fr", "es", "pt", "ru"};
  for (Language language : kAllLanguages) {
    EXPECT_EQ(language_code(language), expected[static_cast<int>(language)]);
  }
  EXPECT_EQ(language_code(Language::Unset), "en");
  EXPECT_EQ(language_code(static_cast<Language>(255)), "en");
}

TEST(LanguageCode, NormalisesBackToItsLanguage) {
  // An unknown code reads as English, so a code that the reader does not know fails here for each
  // language except English.
  for (Language language : kAllLanguages) EXPECT_EQ(normalize_language_code(language_code(language)), language);
}

TEST(EffectiveLanguage, TurnsUnsetAndOutOfRangeIntoEnglish) {
  EXPECT_EQ(effective_language(Language::Unset), Language::English);
  // A value cast from a stored byte can lie outside the enumeration, so the range is checked as
  // well as Unset.
  EXPECT_EQ(effective_language(static_cast<Language>(255)), Language::English);
  EXPECT_EQ(effective_language(Language::Russian), Language::Russian);
}

TEST(LanguageNativeName, NamesEachLanguageInItself) {
  EXPECT_EQ(language_native_name(Language::SimplifiedChinese), "简体中文");
  EXPECT_EQ(language_native_name(Language::TraditionalChinese), "繁體中文");
  EXPECT_EQ(language_native_name(Language::Korean), "한국어");
  // Unset has no name of its own and shows the English one, in line with the code "en" it gets
  // above.
  EXPECT_EQ(language_native_name(Language::Unset), "English");
}

}  // namespace
}  // namespace korvane::orvex::i18n
