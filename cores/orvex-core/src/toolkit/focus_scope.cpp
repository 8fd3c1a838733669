#include "toolkit/focus_scope.hpp"

#include <algorithm>

namespace korvane::orvex {
namespace {

// Enough to step back over the rows of the deepest menu to the heading that opened it.
constexpr std::size_t kHistoryLength = 24;

bool contains(const std::vector<Id>& ids, Id id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

void FocusScope::begin_pass() {
  area_stack_.clear();
  modals_.clear();
  modal_of_.clear();
}

void FocusScope::enter_area(Id area) { area_stack_.push_back(area); }

void FocusScope::leave_area() {
  if (!area_stack_.empty()) area_stack_.pop_back();
}

void FocusScope::note_modal(Id area) { modals_.push_back(area); }

void FocusScope::note_widget(Id widget) {
  for (auto area = area_stack_.rbegin(); area != area_stack_.rend(); ++area) {
    if (contains(modals_, *area)) {
      modal_of_[widget] = *area;
      return;
    }
  }
}

bool FocusScope::inside_top_modal(Id widget) const {
  if (modals_.empty()) return true;
  const auto found = modal_of_.find(widget);
  return found != modal_of_.end() && found->second == modals_.back();
}

std::vector<Id> FocusScope::tab_stops(const std::vector<Id>& focus_order) const {
  std::vector<Id> stops;
  std::copy_if(focus_order.begin(), focus_order.end(), std::back_inserter(stops),
               [this](Id id) { return inside_top_modal(id); });
  return stops;
}

Id FocusScope::settle_openers(Id focus, Id focus_at_pass_start, const std::vector<Id>& focus_order) {
  bool closed = false;
  std::vector<Id> openers;
  while (!open_.empty() && !contains(modals_, open_.back().modal)) {
    openers = std::move(open_.back().openers);
    open_.pop_back();
    closed = true;
  }
  // A widget of this pass that took the focus meanwhile (a click beneath the closed dialog) keeps it.
  if (closed && !contains(focus_order, focus)) {
    focus = Id();
    const auto shown = std::find_if(openers.begin(), openers.end(), [&](Id id) { return contains(focus_order, id); });
    if (shown != openers.end()) focus = *shown;
  }
  for (const Id modal : modals_) {
    if (std::any_of(open_.begin(), open_.end(), [&](const OpenModal& m) { return m.modal == modal; })) continue;
    OpenModal opened{modal, {}};
    // The widget that opened the dialog holds the focus now, unless the dialog took it at once
    // for one of its own; then it is the one that held it before this pass.
    const auto outside = [&](Id id) { return modal_of_.find(id) == modal_of_.end() || modal_of_.at(id) != modal; };
    const Id opener = outside(focus) ? focus : outside(focus_at_pass_start) ? focus_at_pass_start : Id();
    // A dialog opened with no widget focused (a shortcut, the start) leaves none focused.
    if (!opener.is_none()) {
      opened.openers.push_back(opener);
      for (auto earlier = history_.rbegin(); earlier != history_.rend(); ++earlier) {
        if (*earlier != opener) opened.openers.push_back(*earlier);
      }
    }
    open_.push_back(std::move(opened));
  }
  return focus;
}

Id FocusScope::keep_inside(Id focus) const {
  if (focus.is_none() || inside_top_modal(focus)) return focus;
  return Id();
}

void FocusScope::remember(Id focus) {
  if (focus.is_none() || (!history_.empty() && history_.back() == focus)) return;
  std::erase(history_, focus);
  history_.push_back(focus);
  if (history_.size() > kHistoryLength) history_.erase(history_.begin());
}

}  // namespace korvane::orvex
