// Widgets held narrower than their text elide it with "…" instead of letting the clip cut it,
// and keep the whole text in the accessibility tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/section_heading/widget.hpp"
#include "components/tabs/widget.hpp"
#include "toolkit/clipped_text.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

// One widget to draw in a frame of the given width. The full text is handed to the draw function
// and later searched for in the tree, so both use the same string.
struct Case {
  const char* what;
  std::string full_text;
  float width;
  std::function<void(Ui&, const std::string&)> draw;
};

TEST(TextFit, NarrowWidgetsElideTheirTextAndKeepItWholeForAssistiveTechnology) {
  const Case cases[] = {
      {"button held to a maximum width", "Дополнительный поток", 400.0f,
       [](Ui& ui, const std::string& text) {
         Button button;
         button.label = text;
         button.size = SizeVariant::Small;
         // The frame is 400 wide here, so it is the button's own limit that forces the text to be
         // shortened.
         button.max_width = 90.0f;
         button::show(ui, button);
       }},
      {"badge in a narrow cell", "БЕЗ ИЗМЕНЕНИЙ", 60.0f,
       [](Ui& ui, const std::string& text) { badge::show(ui, text, Tone::success); }},
      {"tab strip shrunk below its natural width", "Диагностика соединения", 150.0f,
       [](Ui& ui, const std::string& text) {
         Tabs tabs;
         // The second tab competes for the 150 available, so the strip has to shrink both.
         tabs.tabs = {{std::nullopt, text, 230, true}, {std::nullopt, "Живая стена камер", 230, true}};
         tabs::show(ui, tabs);
       }},
      {"heading beside a badge", "Лестница рукопожатия RTSP и SDP", 120.0f,
       [](Ui& ui, const std::string& text) {
         SectionHeading heading;
         heading.title = text;
         section_heading::show(ui, heading);
       }},
  };
  for (const Case& c : cases) {
    WidgetFrame frame;
    const FrameOutput out = frame.frame([&](Ui& ui) { c.draw(ui, c.full_text); }, {c.width, 100.0f});
    bool elided = false;
    for (const auto& recorded : frame.shapes) {
      if (!std::holds_alternative<TextShape>(recorded.shape)) continue;
      const TextShape& text = std::get<TextShape>(recorded.shape);
      const Rect drawn = Rect::from_min_size(text.position, text.galley.size);
      // Each text is tested against the clip that was active when it was painted, and none may be
      // cut, including texts that were not shortened.
      EXPECT_FALSE(is_cut_by_clip(drawn, recorded.clip, Rect::everything())) << c.what << ": " << text.galley.text;
      elided = elided || text.galley.text.ends_with("\u2026");
    }
    // One shortened text is enough; without this check a width that happened to fit would pass and
    // prove nothing.
    EXPECT_TRUE(elided) << c.what;
    bool whole_in_tree = false;
    for (const AccessNode* node : out.access_tree.nodes()) {
      // Widgets may publish their text as label or as value, so either counts, but it must equal
      // the full string.
      whole_in_tree = whole_in_tree || node->label == c.full_text || node->value == c.full_text;
    }
    EXPECT_TRUE(whole_in_tree) << c.what;
  }
}

}  // namespace
}  // namespace korvane::orvex
