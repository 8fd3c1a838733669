#pragma once
// The combo box: a field showing the chosen option (or a prompt) with a chevron; a click opens
// a dropdown with an optional search field and the matching options. The selection, the query
// and the items belong to the caller.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/field/metrics.hpp"
#include "icons/icon_id.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct SelectSearch {
  std::string& query;
  std::string_view hint{};
};

struct SelectItem {
  std::optional<std::string_view> detail{};
  std::string_view label{};
  IconId icon = kNoIcon;
  bool enabled = true;
};

struct Select {
  std::optional<float> width{};
  std::optional<float> popup_width{};
  Id id{};
  std::optional<std::string_view> placeholder{};
  std::optional<SelectSearch> search{};
  std::optional<std::string_view> empty_text{};
  std::optional<std::string_view> clear_label{};
  SizeVariant size = SizeVariant::Default;
  IconId icon = kNoIcon;
};

struct SelectColors {
  Color fill;
  Color border;
  float border_width = 1.0f;
};

namespace select {

Response show(Ui& ui, const Select& options, std::optional<std::size_t>& selected, const std::vector<SelectItem>& items);

// The field's width before its 72 minimum (w0): the desired width or 180 within the available width.
float base_width(std::optional<float> desired, float available);
// The dropdown's width: the desired one or max(w0, 220), at most max(window width − 24, 140).
float popup_width(std::optional<float> desired, float base_width, float window_width);
// `hover` is the hover progress (0..1); emphasis is focus or an open dropdown.
SelectColors colors(const Theme& theme, float hover, bool emphasis);

}  // namespace select
}  // namespace korvane::orvex
