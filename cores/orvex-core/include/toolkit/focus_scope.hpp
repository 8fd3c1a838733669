#pragma once
// Keyboard focus around modal dialogs. While a dialog is open the focus stays inside it: Tab
// and Shift+Tab move only between its own widgets, and a focus left on a widget beneath it is
// taken away. When the dialog goes, the focus goes back to the widget that held it when the
// dialog opened, or to the nearest widget focused before that one which is still shown (a menu
// row that opened a dialog is gone with its menu: its heading gets the focus back).
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "toolkit/id.hpp"

namespace korvane::orvex {

class FocusScope {
 public:
  // Forgets the areas, dialogs and widgets of the last pass.
  void begin_pass();

  // Floating areas nest: an area shown while another one builds its content lies inside it.
  void enter_area(Id area);
  void leave_area();
  // A dialog registers its area before showing it; the last one registered is on top.
  void note_modal(Id area);
  // A widget (or an accessibility node) drawn inside the areas entered now.
  void note_widget(Id widget);

  // The dialog on top in this pass, if any.
  Id top_modal() const { return modals_.empty() ? Id() : modals_.back(); }
  // Whether the widget was drawn inside the dialog on top (any widget when none is open).
  bool inside_top_modal(Id widget) const;
  // The widgets Tab may move between, in the given order: those of the dialog on top, else all.
  std::vector<Id> tab_stops(const std::vector<Id>& focus_order) const;

  // At the end of a pass, before Tab moves the focus: a dialog that opened notes who had the
  // focus; a dialog that went gives it back. Returns the focus to keep.
  Id settle_openers(Id focus, Id focus_at_pass_start, const std::vector<Id>& focus_order);
  // At the end of a pass, after Tab: a focus outside the dialog on top is dropped. Returns the
  // focus to keep.
  Id keep_inside(Id focus) const;
  // Remembers the focus of the finished pass for later returns.
  void remember(Id focus);

 private:
  struct OpenModal {
    Id modal;
    // Who had the focus when the dialog opened, then who had it before, newest first.
    std::vector<Id> openers;
  };

  std::vector<Id> area_stack_;
  std::vector<Id> modals_;
  std::unordered_map<Id, Id> modal_of_;  // widget -> the innermost dialog drawn around it
  std::vector<OpenModal> open_;          // dialogs holding the focus, bottom to top
  std::vector<Id> history_;              // widgets that held the focus, oldest first
};

}  // namespace korvane::orvex
