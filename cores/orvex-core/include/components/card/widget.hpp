#pragma once
// The card: a rounded surface with fill, 1-point border, margins by size and density, an
// optional shadow, header row, selection halo and tint; a hoverable card is one interactive
// region reported to accessibility as a button.
#include <functional>
#include <optional>
#include <string_view>

#include "components/card/section_header.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

enum class CardSize : std::uint8_t { Small = 0, Medium = 1, Large = 2 };

struct Card {
  std::optional<float> width{};
  std::optional<float> min_height{};
  std::optional<Color> tint{};
  std::optional<Id> id{};
  std::optional<std::string_view> title{};
  std::optional<std::string_view> subtitle{};
  bool elevated = false;
  bool bordered = true;
  bool hoverable = false;
  bool selected = false;
  std::uint8_t size = 0;  // CardSize; any value above 1 is Large
  std::uint8_t icon = 230;
  std::uint8_t corner_radius = 10;
};

struct CardMargins {
  float x = 0.0f;  // left = right
  float y = 0.0f;  // top = bottom
  float sum_x() const { return 2.0f * x; }
  float sum_y() const { return 2.0f * y; }
  friend bool operator==(const CardMargins&, const CardMargins&) = default;
};

namespace card {
CardMargins margins(std::uint8_t size, bool comfortable);
// The content width for a given outer width: min(max(width − H − 2, 40), max(available, 40)).
float content_width(float width, const CardMargins& margins, float available);
float content_min_height(float min_height, const CardMargins& margins);
std::optional<Shadow> shadow(bool elevated, bool dark);
Response show(const Card& card, Ui& ui, HeaderActions header_actions, const std::function<void(Ui&)>& content);
}  // namespace card

}  // namespace korvane::orvex
