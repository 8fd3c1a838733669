/*
 * Guards the built-in catalog of interface texts against gaps and drift between languages. The
 * base table holds the English texts and fixes the keys and their order; each overlay is compared
 * with it row by row, down to the placeholders. Further tests read texts through the lookup and
 * the window captions, as a widget would, and compare them with literal expectations. Language
 * values serve as indexes here, so the order of the languages matters as much as the order of the
 * keys.
 */
#include "i18n/component_catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "common/utf8.hpp"
#include "i18n/window.hpp"

namespace korvane::orvex::i18n {
namespace {

TEST(ComponentCatalog, HasTheLibrarysKeysInOrder) {
  const auto base = component_catalog_base();
  // Adding or removing a key changes this count and may shift the positions checked below. The
  // size must be asserted first, since base[15] and base[59] would otherwise read past the end of
  // a shorter table.
  ASSERT_EQ(base.size(), 121u);
  EXPECT_EQ(base.front().key, "window.close");
  EXPECT_EQ(base[15].key, "page.summary");
  EXPECT_EQ(base[59].key, "menu.file");
  EXPECT_EQ(base.back().key, "roll.strip");
  std::set<std::string_view> keys;
  // insert returns false in its second member when the key is already in the set, which is how a
  // duplicate shows.
  for (const CatalogEntry& entry : base) EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate " << entry.key;
}

TEST(ComponentCatalog, HasOneOverlayPerFurtherLanguageInLanguageOrder) {
  const auto overlays = component_catalog_overlays();
  ASSERT_EQ(overlays.size(), 9u);
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    // English has the value 0 and no overlay, so the overlay at index 0 belongs to language 1,
    // Simplified Chinese, and the one at index 8 to language 9, Russian.
    EXPECT_EQ(static_cast<std::size_t>(overlays[i].language), i + 1);
  }
}

// Every overlay is a complete translation: same keys in the same order, the same placeholder
// names, valid UTF-8 and no empty text.
TEST(ComponentCatalog, OverlaysMatchTheBaseKeyByKey) {
  const auto base = component_catalog_base();
  for (const CatalogOverlay& overlay : component_catalog_overlays()) {
    SCOPED_TRACE(std::string(language_code(overlay.language)));
    // This one is an assertion because the loop indexes both tables with the same i; on a length
    // mismatch it ends the test before a row out of range is read.
    ASSERT_EQ(overlay.entries.size(), base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
      const CatalogEntry& english = base[i];
      const CatalogEntry& translated = overlay.entries[i];
      EXPECT_EQ(translated.key, english.key) << "row " << i;
      auto english_names = catalog_format::placeholder_names(english.text);
      auto translated_names = catalog_format::placeholder_names(translated.text);
      // A translation may put its placeholders in another order to suit its grammar, so the names
      // are sorted before comparing. Repeated names are kept, so using one twice where the English
      // text has it once fails as well.
      std::sort(english_names.begin(), english_names.end());
      std::sort(translated_names.begin(), translated_names.end());
      EXPECT_EQ(translated_names, english_names) << english.key;
    }
  }
}

TEST(ComponentCatalog, EveryTextIsNonEmptyValidUtf8WithoutStrayBraces) {
  // The base table goes first and the overlays follow, so English gets the same checks as the
  // translations. The spans refer to the catalog's entries and copy none of them.
  std::vector<std::span<const CatalogEntry>> tables = {component_catalog_base()};
  for (const CatalogOverlay& overlay : component_catalog_overlays()) tables.push_back(overlay.entries);
  for (const auto& table : tables) {
    for (const CatalogEntry& entry : table) {
      EXPECT_FALSE(entry.text.empty()) << entry.key;
      EXPECT_TRUE(common::is_valid_utf8(entry.text)) << entry.key;
      // Braces in a catalog text are placeholders, never malformed leftovers.
      for (const CatalogToken& token : catalog_format::parse(entry.text)) {
        // The parser marks a brace that forms neither an escape nor a valid placeholder as
        // Verbatim, for example "{1}" or an unclosed "{count". Such a text would reach the screen
        // with its braces.
        EXPECT_NE(token.kind, CatalogToken::Kind::Verbatim) << entry.key << ": " << entry.text;
      }
    }
  }
}

TEST(ComponentCatalog, PlaceholdersAreTheDocumentedOnes) {
  const Catalog english = component_catalog(Language::English);
  const std::pair<const char*, std::vector<std::string_view>> expected[] = {
      {"page.summary", {"start", "end", "total"}},
      {"bar.pass", {"pass", "count"}},
      {"search.result.one", {"count"}},
      {"command.count.many", {"count"}},
      {"table.row", {"number"}},
      {"sparkline.summary", {"latest", "min", "max"}},
      {"settings.save_failed", {"product"}},
      {"about.title", {"product"}},
      {"about.version", {"version"}},
  };
  for (const auto& [key, names] : expected) {
    // Names are compared in the order of the English text, without sorting. A key missing from the
    // catalog fails here too: lookup then returns the key itself, which has no placeholders.
    EXPECT_EQ(catalog_format::placeholder_names(english.lookup(key)), names) << key;
  }
  EXPECT_EQ(english.lookup("action.quit"), "Quit");
  EXPECT_EQ(english.lookup("sparkline.summary"), "Latest: {latest}  (min {min} · max {max})");
}

// One key with its expected text per language. The array is indexed by the numeric language value,
// so a new language needs a new column at the matching position.
struct LibraryText {
  const char* key;
  std::array<const char*, 10> texts;  // in language order
};

// The texts that the widgets and the window chrome show, in every language.
const LibraryText kShownTexts[] = {
    {"window.close", {"Close", "关闭", "關閉", "閉じる", "닫기", "Schließen", "Fermer", "Cerrar", "Fechar", "Закрыть"}},
    {"window.minimize",
     {"Minimize", "最小化", "最小化", "最小化", "최소화", "Minimieren", "Réduire", "Minimizar", "Minimizar", "Свернуть"}},
    {"window.maximize",
     {"Maximize", "最大化", "最大化", "最大化", "최대화", "Maximieren", "Agrandir", "Maximizar", "Maximizar", "Развернуть"}},
    {"window.restore",
     {"Restore", "还原", "還原", "元に戻す", "이전 크기로", "Wiederherstellen", "Restaurer", "Restaurar", "Restaurar",
      "Восстановить"}},
    {"select.prompt",
     {"Select…", "请选择…", "請選擇…", "選択…", "선택…", "Auswählen…", "Sélectionner…", "Seleccionar…", "Selecionar…",
      "Выбрать…"}},
    {"select.empty",
     {"No matching options", "没有匹配的选项", "沒有符合的選項", "一致する選択肢がありません", "일치하는 항목이 없습니다",
      "Keine passenden Optionen", "Aucune option correspondante", "No hay opciones coincidentes",
      "Nenhuma opção correspondente", "Нет подходящих вариантов"}},
    {"search.clear",
     {"Clear search", "清除搜索", "清除搜尋", "検索をクリア", "검색 지우기", "Suche löschen", "Effacer la recherche",
      "Borrar búsqueda", "Limpar pesquisa", "Очистить поиск"}},
    {"menu.file", {"File", "文件", "檔案", "ファイル", "파일", "Datei", "Fichier", "Archivo", "Arquivo", "Файл"}},
    {"menu.help", {"Help", "帮助", "說明", "ヘルプ", "도움말", "Hilfe", "Aide", "Ayuda", "Ajuda", "Справка"}},
};

TEST(ComponentCatalog, ShowsTheLibraryTextsInEveryLanguage) {
  for (const LibraryText& row : kShownTexts) {
    for (Language language : kAllLanguages) {
      EXPECT_EQ(component_catalog(language).lookup(row.key), row.texts[static_cast<int>(language)])
          << row.key << " in " << language_code(language);
    }
  }
}

TEST(ComponentCatalog, UnsetLanguageReadsEnglish) {
  EXPECT_EQ(component_catalog(Language::Unset).language, Language::English);
  EXPECT_EQ(component_catalog(Language::Unset).lookup("window.close"), "Close");
}

TEST(WindowCaptions, FollowTheLanguage) {
  // 0 is English itself, 10 is the first value after Russian at 9, and 255 is the largest a byte
  // can hold; the last two must fall back to English and not index past a table.
  for (auto byte : {0, 10, 255}) {
    const WindowCaptions captions = window_captions(static_cast<Language>(byte));
    EXPECT_EQ(captions.close, "Close");
    EXPECT_EQ(captions.minimize, "Minimize");
    EXPECT_EQ(captions.maximize, "Maximize");
    EXPECT_EQ(captions.restore, "Restore");
  }
  const WindowCaptions german = window_captions(Language::German);
  EXPECT_EQ(german.close, "Schließen");
  EXPECT_EQ(german.minimize, "Minimieren");
  EXPECT_EQ(german.maximize, "Maximieren");
  EXPECT_EQ(german.restore, "Wiederherstellen");
  EXPECT_EQ(window_captions(Language::Korean).restore, "이전 크기로");
}

}  // namespace
}  // namespace korvane::orvex::i18n
