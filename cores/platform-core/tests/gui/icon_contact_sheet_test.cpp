// The icon contact sheet drawn by the real window: every icon id, numbered, at 16, 24 and 48 pt,
// in the dark and the light theme, opaque and at half alpha, painted on the toolkit painter and
// grabbed from the OpenGL framebuffer, one window per page that fits the screen. The pages are
// kept under the build tree for review, and every icon must leave ink in its square.
#include "support/test_scene.hpp"

#include "fonts/install.hpp"
#include "icons/contact_sheet_layout.hpp"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace korvane::platform::testing {
namespace {

using namespace orvex;
namespace sheet = orvex::icons::contact_sheet;

class SheetPage final : public App {
 public:
  SheetPage(sheet::Page page, fonts::UiFonts fonts) : page_(page), fonts_(std::move(fonts)) {}

  void update(Ui& ui) override {
    theme::install_for_frame(Theme::dark_theme(), ui);
    const Painter& painter = ui.painter();
    painter.rect_filled(ui.max_rect(), {}, sheet::kSheet);
    sheet::paint_page(page_, painter, [&painter](Vec2 at, const std::string& text) {
      painter.text(at, {0, 0}, text, FontId::proportional(11), sheet::kLabel);
    });
  }

 private:
  sheet::Page page_;
  fonts::UiFonts fonts_;
};

constexpr int kCrossed = 76;  // the close icon: two strokes crossing at its centre

// At half alpha the 48-point close icon is the opaque icon faded once, as the renderer draws it:
// where its strokes cross it is no darker than on one stroke, and both are half way between the
// band and the ink.
void expect_crossing_faded_once(const sheet::Page& page, const std::function<sheet::Rgb(int, int)>& pixel) {
  for (int theme = 0; theme < sheet::kThemeCount; ++theme) {
    SCOPED_TRACE(theme == 0 ? "dark" : "light");
    const Rect square = sheet::icon_square(page.band_origin(kCrossed, theme), 5);
    const float unit = square.width() / 20;
    const sheet::Rgb crossing = pixel(int(square.center().x), int(square.center().y));
    const sheet::Rgb one_stroke = pixel(int(square.min.x + 7 * unit), int(square.min.y + 7 * unit));
    const Color ink = sheet::kThemes[theme].ink, band = sheet::kThemes[theme].background;
    const float half = 128.0f / 255.0f;
    const int expected = int(std::lround(band.g() + half * (ink.g() - band.g())));
    EXPECT_NEAR(crossing.g, one_stroke.g, 2);
    EXPECT_NEAR(one_stroke.g, expected, 3);
  }
}

std::unique_ptr<GlView> open_page(const sheet::Page& page) {
  WindowOptions options;
  options.title = "Korvane icon contact sheet";
  options.inner_size = {int(page.size().x), int(page.size().y)};
  options.decorations = false;
  auto view = std::make_unique<GlView>(options, [page](Context& context, WindowServices& window) -> std::unique_ptr<App> {
    fonts::FontAtlasOptions atlas;
    atlas.screen_scale = window.screen_scale();
    auto built = fonts::install(context, atlas);
    if (!built.ok()) return nullptr;
    return std::make_unique<SheetPage>(page, std::move(*built));
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  return view;
}

TEST(IconContactSheetWindow, EveryIconInkedAtEverySizeThemeAndAlpha) {
  // The test display is 1600 × 1000.
  const std::vector<sheet::Page> pages = sheet::pages_within({1600, 1000});
  ASSERT_EQ(pages.back().end, int(kIconCount));
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const sheet::Page& page = pages[index];
    SCOPED_TRACE("page " + std::to_string(index + 1));
    auto view = open_page(page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(settle(*view));
    const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QString path = QString(KORVANE_ARTEFACT_DIR) + QString("/icon-sheet-%1.png").arg(index + 1);
    ASSERT_TRUE(image.save(path));
    std::cout << "icon contact sheet page: " << path.toStdString() << "\n";
    ASSERT_EQ(image.width(), int(page.size().x));
    ASSERT_EQ(image.height(), int(page.size().y));

    const auto pixel = [&image](int x, int y) {
      const QRgb p = image.pixel(x, y);
      return sheet::Rgb{qRed(p), qGreen(p), qBlue(p)};
    };
    EXPECT_EQ(sheet::blank_squares(page, pixel), std::vector<std::string>{}) << "id/theme/variant without ink";
    if (page.first <= kCrossed && kCrossed < page.end) expect_crossing_faded_once(page, pixel);
  }
}

}  // namespace
}  // namespace korvane::platform::testing
