#pragma once
// The icon contact sheet's layout, shared by the software-rasterised sheet and the one the real
// window draws: a page of numbered cells, each with a dark and a light band holding the icon at
// 16, 24 and 48 pt opaque and then at half alpha.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "icons/paint.hpp"
#include "theme/theme.hpp"

namespace korvane::orvex::icons::contact_sheet {

struct Band {
  Color background;
  Color ink;
};

// Icons stand on the surface in the theme's text colour, as in the application's cards.
inline const Band kThemes[] = {{Theme::dark_theme().surface, Theme::dark_theme().text},
                               {Theme::light_theme().surface, Theme::light_theme().text}};
inline constexpr int kThemeCount = 2, kVariantCount = 6;
inline constexpr float kSizes[] = {16, 24, 48};
inline constexpr float kBandHeight = 56, kBandWidth = 232, kLabelHeight = 14, kGap = 6;
inline constexpr float kCellWidth = kBandWidth + kGap, kCellHeight = kLabelHeight + 2 * kBandHeight + kGap;
inline const Color kSheet = Color::from_hex(0x2A2C31);
inline const Color kLabel = Color::from_hex(0xC8CCD4);

// Ids [first, end) laid out `columns` to a row.
struct Page {
  int first = 0;
  int end = int(kIconCount);
  int columns = 8;

  int rows() const { return (end - first + columns - 1) / columns; }
  Vec2 size() const { return {kGap + columns * kCellWidth, kGap + rows() * kCellHeight}; }
  Vec2 cell_origin(int id) const {
    const int slot = id - first;
    return {kGap + (slot % columns) * kCellWidth, kGap + (slot / columns) * kCellHeight};
  }
  Vec2 band_origin(int id, int theme) const { return cell_origin(id) + Vec2{0, kLabelHeight + theme * kBandHeight}; }
};

// The pages that hold every id, each no larger than `limit`.
inline std::vector<Page> pages_within(Vec2 limit) {
  const int columns = std::max(1, int((limit.x - kGap) / kCellWidth));
  const int rows = std::max(1, int((limit.y - kGap) / kCellHeight));
  std::vector<Page> pages;
  for (int first = 0; first < int(kIconCount); first += columns * rows) {
    pages.push_back(Page{first, std::min(int(kIconCount), first + columns * rows), columns});
  }
  return pages;
}

// The square of one icon in a band: three sizes opaque, then three at half alpha.
inline Rect icon_square(Vec2 band, int variant) {
  constexpr float x_of[] = {6, 30, 62, 122, 146, 178};
  const float side = kSizes[variant % 3];
  return Rect::from_min_size({band.x + x_of[variant], band.y + (kBandHeight - side) / 2}, {side, side});
}

// Paints the page's cells; `label` writes a cell's number at the given point (each sheet has its
// own way to draw text).
inline void paint_page(const Page& page, const Painter& painter,
                       const std::function<void(Vec2, const std::string&)>& label) {
  for (int id = page.first; id < page.end; ++id) {
    const Vec2 cell = page.cell_origin(id);
    label({cell.x + 2, cell.y}, std::to_string(id));
    for (int theme = 0; theme < kThemeCount; ++theme) {
      const Vec2 band = page.band_origin(id, theme);
      painter.rect_filled(Rect::from_min_size(band, {kBandWidth, kBandHeight}), CornerRadius::same(4),
                          kThemes[theme].background);
      const Color ink = kThemes[theme].ink;
      for (int variant = 0; variant < kVariantCount; ++variant) {
        paint(static_cast<IconId>(id), painter, icon_square(band, variant), variant < 3 ? ink : ink.with_alpha(128));
      }
    }
  }
}

struct Rgb {
  int r, g, b;
};

// Whether any pixel of `square` stands clearly apart from `background`; `pixel` reads the image.
inline bool has_ink(const std::function<Rgb(int, int)>& pixel, const Rect& square, Color background) {
  for (int y = int(square.min.y); y < int(square.max.y); ++y) {
    for (int x = int(square.min.x); x < int(square.max.x); ++x) {
      const Rgb p = pixel(x, y);
      if (std::abs(p.r - background.r()) + std::abs(p.g - background.g()) + std::abs(p.b - background.b()) > 60) {
        return true;
      }
    }
  }
  return false;
}

// The (id, theme, variant) squares of the page that hold no ink, as "id/theme/variant" texts.
inline std::vector<std::string> blank_squares(const Page& page, const std::function<Rgb(int, int)>& pixel) {
  std::vector<std::string> blank;
  for (int id = page.first; id < page.end; ++id) {
    for (int theme = 0; theme < kThemeCount; ++theme) {
      for (int variant = 0; variant < kVariantCount; ++variant) {
        if (!has_ink(pixel, icon_square(page.band_origin(id, theme), variant), kThemes[theme].background)) {
          blank.push_back(std::to_string(id) + "/" + std::to_string(theme) + "/" + std::to_string(variant));
        }
      }
    }
  }
  return blank;
}

}  // namespace korvane::orvex::icons::contact_sheet
