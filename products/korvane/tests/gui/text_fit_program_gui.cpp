// Every text fits or is elided: the real program under Xvfb, with a capture loaded so the pages
// show content, walked through every page and dialog in all ten languages, dark and light, at
// the default and at the minimum window size. The program logs each text it draws cut by a clip
// rectangle (KORVANE_CLIPPED_TEXT_LOG); the walk fails on any line in that log. Language and
// theme are switched in Preferences as a person switches them, so each size is one program start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "i18n/component_catalog.hpp"
#include "i18n/language.hpp"
#include "services/i18n/app_catalog.hpp"
#include "support/program.hpp"
#include "testing/process.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;
using orvex::i18n::Language;
namespace fs = std::filesystem;

const fs::path kLossCapture = KORVANE_SOURCE_DIR "/products/korvane/tests/fixtures/av_udp_loss.pcapng";

struct WindowSize {
  const char* name;
  int width;
  int height;
};

// CTest names each size's walk after what this prints ("…/default", "…/minimum"), so that the
// build's test properties find it under a name that does not change from run to run.
void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.name; }

// The texts of one language the walk finds its way by.
struct Texts {
  explicit Texts(Language language)
      : app(services::i18n::app_catalog(language)), library(orvex::i18n::component_catalog(language)) {}
  std::string of(std::string_view key) const { return std::string(app.lookup(key)); }
  std::string library_of(std::string_view key) const { return std::string(library.lookup(key)); }
  orvex::i18n::Catalog app;
  orvex::i18n::Catalog library;
};

class TextFitWalk : public ::testing::TestWithParam<WindowSize> {
 protected:
  void SetUp() override {
    window_ = program_.window_id();
    ASSERT_FALSE(window_.empty());
    if (GetParam().width != 1380) {
      korvane::testing::run_process({"xdotool", "windowsize", "--sync", window_, std::to_string(GetParam().width),
                                     std::to_string(GetParam().height)});
    }
    ASSERT_TRUE(shows("radio button|" + Texts(Language::English).of("tab.overview") + "||checked"));
  }

  // The last look at the tree is kept in `seen_`: a walk looks several hundred times and each
  // look asks the program about every node, so what one look shows is not looked for again.
  bool seen_holds(const std::string& text) const { return seen_.find(text) != std::string::npos; }
  // Looks at the tree until one look holds every text.
  ::testing::AssertionResult shows(const std::vector<std::string>& texts) {
    for (int look = 0; look < 150; ++look) {
      seen_ = program_.tree();
      if (std::ranges::all_of(texts, [&](const std::string& text) { return seen_holds(text); })) {
        return ::testing::AssertionSuccess();
      }
    }
    auto failure = ::testing::AssertionFailure() << "no look holds all of:";
    for (const std::string& text : texts) failure << " \"" << text << "\"";
    return failure << "\n" << seen_;
  }
  ::testing::AssertionResult shows(const std::string& text) { return shows(std::vector{text}); }
  ::testing::AssertionResult gone(const std::string& text) {
    for (int look = 0; look < 150; ++look) {
      seen_ = program_.tree();
      if (!seen_holds(text)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "a line still holds \"" << text << "\":\n" << seen_;
  }
  ::testing::AssertionResult click_on(const std::string& text) {
    if (auto there = shows(text); !there) return there;
    const auto rect = rect_in(seen_, text);
    if (!rect) return ::testing::AssertionFailure() << "no box on the line of \"" << text << "\":\n" << seen_;
    click(*rect);
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult menu(const std::string& menu_name, const std::string& row) {
    if (auto opened = click_on("push button|" + menu_name + "|"); !opened) return opened;
    return click_on("|" + row + "|");
  }
  // Marks in the log where the next view starts, so a cut text is reported with its view.
  void mark(const std::string& view) { std::ofstream(log_, std::ios::app) << "# " << view << '\n'; }

  // Switches the language (and theme) in Preferences, reached through the menus of `shown`, the
  // language shown so far.
  ::testing::AssertionResult choose(const Texts& shown, Language language, const std::string& theme_key) {
    if (auto opened = menu(shown.library_of("menu.file"), shown.of("menu.settings")); !opened) return opened;
    const Texts next(language);
    if (auto picked = click_on("|" + std::string(orvex::i18n::language_native_name(language)) + "|"); !picked) {
      return picked;
    }
    if (auto picked = click_on("|" + next.of(theme_key) + "|"); !picked) return picked;
    mark(std::string(orvex::i18n::language_code(language)) + " " + theme_key + " " + GetParam().name + " preferences");
    keys(window_, {"Escape"});
    return gone("|" + next.of("set.language") + "|");
  }

  // Every page and dialog in the language now shown; with `shots`, screenshots of the wall with
  // its dock, the overview (both under the toolbar) and the compare dialog are kept for review.
  void walk(const Texts& texts, const std::string& where, const std::string& shots) {
    const auto shot = [&](const char* view) {
      if (!shots.empty()) window_screenshot(window_, "text-fit-" + shots + "-" + view + ".png");
    };
    bool after_a_tab = false;
    for (const char* tab : {"tab.wall", "tab.overview", "tab.gop", "tab.wire"}) {
      mark(where + " " + tab);
      // The tabs stay where the look that showed the last tab's page saw them. The first tab
      // comes after a dialog closed, whose last moments the next look waits out.
      const std::string tab_button = "radio button|" + texts.of(tab) + "|";
      ASSERT_TRUE(after_a_tab ? click_on_seen(program_, seen_, tab_button) : click_on(tab_button)) << where;
      after_a_tab = true;
      std::vector<std::string> page{"radio button|" + texts.of(tab) + "||checked"};
      if (std::string_view(tab) == "tab.wall") page.push_back("|" + texts.of("wall.add_watch") + "|");
      ASSERT_TRUE(shows(page)) << where;
      if (std::string_view(tab) == "tab.wall") shot("dock");
      if (std::string_view(tab) == "tab.overview") shot("overview");
    }
    mark(where + " start-up");
    ASSERT_TRUE(menu(texts.library_of("menu.file"), texts.of("menu.quick_connect"))) << where;
    ASSERT_TRUE(click_on("push button|" + texts.of("startup.dismiss") + "|")) << where;
    ASSERT_TRUE(gone("push button|" + texts.of("startup.dismiss") + "|")) << where;

    mark(where + " compare");
    ASSERT_TRUE(menu(texts.of("menu.probe"), texts.of("menu.compare_ab"))) << where;
    ASSERT_TRUE(shows("push button|" + texts.of("cmp.copy_diff") + "|")) << where;
    shot("compare");
    keys(window_, {"Escape"});
    ASSERT_TRUE(gone("push button|" + texts.of("cmp.copy_diff") + "|")) << where;

    mark(where + " about");
    ASSERT_TRUE(menu(texts.library_of("menu.help"), texts.of("menu.about"))) << where;
    ASSERT_TRUE(shows("|" + texts.of("about.tagline") + "|")) << where;
    keys(window_, {"Escape"});
    ASSERT_TRUE(gone("|" + texts.of("about.tagline") + "|")) << where;
  }

  // The log's cut texts, each after the view it was drawn in.
  std::string cut_texts() const {
    std::istringstream lines(read_file(log_));
    std::string view, report;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("# ")) {
        view = line.substr(2);
      } else if (!line.empty()) {
        report += "[" + view + "] " + line + '\n';
      }
    }
    return report;
  }

  std::string seen_;
  korvane::testing::TempFolder folder_{"korvane-text-fit"};
  fs::path log_ = folder_.path() / "clipped-texts.log";
  Program program_{{kLossCapture.string()}, {"KORVANE_CLIPPED_TEXT_LOG=" + log_.string()}};
  std::string window_;
};

TEST_P(TextFitWalk, EveryPageAndDialogFitsInTenLanguagesAndBothThemes) {
  // Baseline A is the loaded capture itself, so the compare dialog has both sides.
  Texts shown(Language::English);
  ASSERT_TRUE(menu(shown.of("menu.probe"), shown.of("menu.pin_baseline")));
  for (const char* theme : {"set.theme_dark", "set.theme_light"}) {
    for (const Language language : orvex::i18n::kAllLanguages) {
      ASSERT_TRUE(choose(shown, language, theme));
      shown = Texts(language);
      const std::string code(orvex::i18n::language_code(language));
      const bool reviewed = GetParam().width == 980 && std::string_view(theme) == "set.theme_dark" &&
                            (code == "ru" || code == "de" || code == "ja");
      walk(shown, code + " " + theme + " " + GetParam().name, reviewed ? code + "-minimum" : "");
      if (HasFatalFailure()) return;
    }
  }
  const std::string report = cut_texts();
  EXPECT_TRUE(report.empty()) << "texts drawn cut by their clip:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextFitWalk,
                         ::testing::Values(WindowSize{"default", 1380, 860}, WindowSize{"minimum", 980, 620}));

}  // namespace
}  // namespace korvane::program
