/*
 * Checks that a context writes no settings or log file and that one pointer click is reported
 * exactly once.
 */
#include "toolkit/context.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(Context, NothingPersists) {
  Headless h;
  ImGui::SetCurrentContext(h.ctx.imgui());
  EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
  EXPECT_EQ(ImGui::GetIO().LogFilename, nullptr);
}

TEST(Context, ClickOnAllocatedRectReportsClick) {
  Headless h;
  Rect button;
  auto ui = [&](Ui& ui) {
    Response r = ui.allocate_exact_size({100, 30}, Sense::click_sense());
    button = r.rect;
    if (r.clicked()) ui.ctx().memory().insert(Id::from_name("clicks"), ui.ctx().memory().get_or(Id::from_name("clicks"), 0) + 1);
  };
  // The first frame only lays the button out, so that its centre is known to the click. The last
  // frame has no events and must not count again.
  h.frame(ui);
  h.click(button.center());
  h.frame(ui);
  h.frame(ui);
  EXPECT_EQ(h.ctx.memory().get_or(Id::from_name("clicks"), 0), 1);
}

}  // namespace
}  // namespace korvane::orvex
