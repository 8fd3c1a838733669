#include "toolkit/context.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "toolkit/draw_list_target.hpp"
#include "toolkit/imgui_bridge.hpp"
#include "toolkit/text_edit.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {
namespace {

// ImGui needs a positive time step for every NewFrame, also for a repeated pass of one frame.
constexpr float repeated_pass_delta = 1e-4f;

// Presses, releases, keys, text, wheel turns and drops can set something off; pointer motion
// and focus changes are drawn completely by their own frame.
bool frame_input_may_act(const Event& event) {
  return !std::holds_alternative<PointerMoved>(event) && !std::holds_alternative<PointerGone>(event) &&
         !std::holds_alternative<WindowFocus>(event);
}

void map_keys(ImGuiIO& io) {
  // Tab is never ImGui's: it would move ImGui's own focus between text editors.
  io.KeyMap[ImGuiKey_Tab] = -1;
  io.KeyMap[ImGuiKey_LeftArrow] = int(Key::ArrowLeft);
  io.KeyMap[ImGuiKey_RightArrow] = int(Key::ArrowRight);
  io.KeyMap[ImGuiKey_UpArrow] = int(Key::ArrowUp);
  io.KeyMap[ImGuiKey_DownArrow] = int(Key::ArrowDown);
  io.KeyMap[ImGuiKey_PageUp] = int(Key::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = int(Key::PageDown);
  io.KeyMap[ImGuiKey_Home] = int(Key::Home);
  io.KeyMap[ImGuiKey_End] = int(Key::End);
  io.KeyMap[ImGuiKey_Insert] = int(Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = int(Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = int(Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = int(Key::Space);
  io.KeyMap[ImGuiKey_Enter] = int(Key::Enter);
  // Nor Escape: ImGui's editor would revert the whole edit on it. Widgets give Escape its
  // meaning (leave a field, clear a query, close a popup).
  io.KeyMap[ImGuiKey_Escape] = -1;
  io.KeyMap[ImGuiKey_KeyPadEnter] = int(Key::Enter);
  io.KeyMap[ImGuiKey_A] = int(Key::A);
  io.KeyMap[ImGuiKey_C] = int(Key::C);
  io.KeyMap[ImGuiKey_V] = int(Key::V);
  io.KeyMap[ImGuiKey_X] = int(Key::X);
  io.KeyMap[ImGuiKey_Y] = int(Key::Y);
  io.KeyMap[ImGuiKey_Z] = int(Key::Z);
}

// The text may be a password's: its bytes are overwritten before the string lets them go.
void wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

CursorIcon cursor_from_imgui(ImGuiMouseCursor cursor) {
  switch (cursor) {
    case ImGuiMouseCursor_TextInput: return CursorIcon::text;
    case ImGuiMouseCursor_ResizeAll: return CursorIcon::move;
    case ImGuiMouseCursor_ResizeNS: return CursorIcon::resize_vertical;
    case ImGuiMouseCursor_ResizeEW: return CursorIcon::resize_horizontal;
    case ImGuiMouseCursor_ResizeNESW: return CursorIcon::resize_ne_sw;
    case ImGuiMouseCursor_ResizeNWSE: return CursorIcon::resize_nw_se;
    case ImGuiMouseCursor_Hand: return CursorIcon::pointing_hand;
    case ImGuiMouseCursor_NotAllowed: return CursorIcon::not_allowed;
    default: return CursorIcon::standard;
  }
}

}  // namespace

std::vector<Id> reading_order(std::vector<FocusStop> stops) {
  // A widget that senses twice in a pass (a field's frame and its editor) is one stop.
  std::unordered_set<Id> seen;
  std::erase_if(stops, [&seen](const FocusStop& stop) { return !seen.insert(stop.id).second; });
  // A row laid out from the right edge is drawn right to left, and read left to right. What is
  // drawn after it in the room left of it on the same line (a footer's left-hand buttons) is read
  // before it.
  for (auto first = stops.begin(); first != stops.end();) {
    auto last = std::find_if(first, stops.end(), [row = first->mirrored_row](const FocusStop& stop) {
      return stop.mirrored_row != row;
    });
    if (!first->mirrored_row.is_none()) {
      float top = first->rect.min.y, bottom = first->rect.max.y, left = first->rect.min.x;
      for (auto it = first; it != last; ++it) {
        top = std::min(top, it->rect.min.y);
        bottom = std::max(bottom, it->rect.max.y);
        left = std::min(left, it->rect.min.x);
      }
      while (last != stops.end() && last->rect.center().y >= top && last->rect.center().y <= bottom &&
             last->rect.max.x <= left) {
        ++last;
      }
      std::stable_sort(first, last, [](const FocusStop& a, const FocusStop& b) { return a.rect.min.x < b.rect.min.x; });
    }
    first = last;
  }
  std::vector<Id> order;
  order.reserve(stops.size());
  for (const FocusStop& stop : stops) order.push_back(stop.id);
  return order;
}

Context::Context(ContextOptions options)
    : ui_thread_(std::this_thread::get_id()),
      dark_style_(std::make_shared<Style>(Style::stock_dark())),
      light_style_(std::make_shared<Style>(Style::stock_light())),
      root_id_(Id::from_name("orvex-root")),
      accessibility_(options.accessibility) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing of the toolkit persists: no imgui.ini, no log file.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Keyboard focus, Tab and activation keys are the toolkit's own.
  io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
  io.ConfigInputTextCursorBlink = true;
  map_keys(io);
  io.ClipboardUserData = this;
  io.SetClipboardTextFn = [](void* user, const char* text) { static_cast<Context*>(user)->copy_text(text ? text : ""); };
  io.GetClipboardTextFn = [](void* user) -> const char* {
    auto* self = static_cast<Context*>(user);
    self->clipboard_buffer_ = self->read_clipboard();
    return self->clipboard_buffer_.c_str();
  };
  input_.set_consume_listener([this](Key key) { hide_key_from_imgui(key); });
  if (previous != nullptr) ImGui::SetCurrentContext(previous);
}

Context::~Context() { ImGui::DestroyContext(imgui_); }

void Context::check_ui_thread() const {
  if (std::this_thread::get_id() == ui_thread_) return;
  std::fputs("orvex: the UI context was used outside the UI thread\n", stderr);
  std::abort();
}

Memory& Context::memory() {
  check_ui_thread();
  return memory_;
}

const Memory& Context::memory() const {
  check_ui_thread();
  return memory_;
}

InputState& Context::input() {
  check_ui_thread();
  return input_;
}

const InputState& Context::input() const {
  check_ui_thread();
  return input_;
}

void Context::request_discard(std::string reason) {
  check_ui_thread();
  discard_reasons_.push_back(std::move(reason));
  if (pass_index_ == 0) discard_requested_ = true;
}

bool Context::will_discard() const { return discard_requested_ && pass_index_ == 0; }

void Context::request_repaint() { request_repaint_after(0.0); }

void Context::request_repaint_after(double seconds) {
  check_ui_thread();
  const double delay = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
  repaint_after_ = repaint_after_ ? std::min(*repaint_after_, delay) : delay;
}

void Context::set_repaint_sink(std::shared_ptr<RepaintSink> sink) {
  check_ui_thread();
  sink_ = std::move(sink);
}

bool Context::effective_dark() const {
  switch (preference_) {
    case ThemePreference::dark: return true;
    case ThemePreference::light: return false;
    case ThemePreference::system: return system_dark_.value_or(true);
  }
  return true;
}

SharedStyle Context::style() const { return effective_dark() ? dark_style_ : light_style_; }

void Context::set_style_of(bool dark, SharedStyle style) {
  check_ui_thread();
  (dark ? dark_style_ : light_style_) = std::move(style);
  // A style installed during a pass reaches ImGui's own widgets in that pass already.
  if (in_pass_ && dark == effective_dark()) apply_style_to_imgui(*this->style(), ImGui::GetStyle());
}

void Context::set_style(SharedStyle style) { set_style_of(effective_dark(), std::move(style)); }

void Context::request_focus(Id id) {
  check_ui_thread();
  if (focus_ != id) focus_visible_ = keyboard_modality_ && !id.is_none();
  focus_ = id;
}

Id Context::claim_id(Id wanted) {
  check_ui_thread();
  Id id = wanted;
  for (std::uint64_t n = 1; !claimed_ids_.insert(id).second; ++n) id = wanted.with(n);
  return id;
}

void Context::focus_first_stop_since(std::size_t count) {
  check_ui_thread();
  if (count < focus_order_.size()) focus_first_of_ = std::pair(count, focus_order_.size());
}

void Context::surrender_focus(Id id) {
  check_ui_thread();
  if (focus_ == id) focus_ = Id();
}

bool Context::editing_text() const { return text_edit_holds_focus(*this); }

AccessNode* Context::access_node(Id id, Id parent) {
  check_ui_thread();
  if (!accessibility_) return nullptr;
  focus_scope_.note_widget(id);
  return &access_tree_.node(id, parent.is_none() ? root_id_ : parent);
}

AccessNode* Context::find_access_node(Id id) {
  check_ui_thread();
  return accessibility_ ? access_tree_.find(id) : nullptr;
}

void Context::emit_access_event(AccessEvent event) {
  check_ui_thread();
  if (!accessibility_) return;
  if (AccessNode* node = access_tree_.find(event.id)) fill_node(*node, event.info);
  access_events_.push_back(std::move(event));
}

std::string Context::read_clipboard() { return clipboard_reader_ ? clipboard_reader_() : std::string(); }

std::string Context::take_typed_text() {
  check_ui_thread();
  std::string text = typed_text_;
  wipe(typed_text_);
  return text;
}

void Context::hide_key_from_imgui(Key key) {
  ImGuiIO& io = ImGui::GetIO();
  const auto index = std::size_t(key);
  hidden_keys_[index] = true;
  io.KeysDown[index] = false;
  io.KeysDownDuration[index] = -1.0f;
}

FrameOutput Context::run_frame(const InputFrame& input, const std::function<void(Ui&)>& run_ui) {
  check_ui_thread();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui_);
  ++frame_nr_;
  discard_reasons_.clear();
  repaint_after_.reset();
  // Focus that a key moved at the end of the last frame arrives at its widget in this one.
  focus_arrives_by_key_ = std::exchange(focus_moved_by_key_, false);
  FrameOutput output;
  for (int pass = 0; pass < 2; ++pass) {
    pass_index_ = pass;
    if (pass == 0) output.fonts_changed = supply_glyphs();
    begin_pass(input, pass == 0);
    in_pass_ = true;
    const Rect screen = input_.screen_rect();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(screen.width(), screen.height()));
    ImGui::Begin("##orvex-root", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    {
      DrawListTarget target(ImGui::GetWindowDrawList(), &fonts_, &clipped_texts_);
      Ui root(*this, root_id_, screen, Painter(&target, &fonts_, screen), style());
      run_ui(root);
      target.finish();
    }
    ImGui::End();
    end_pass();
    if (pass == 0 && collect_missing_glyphs()) request_discard("characters missing from the font atlas");
    in_pass_ = false;
    if (discard_requested_ && pass == 0) {
      ImGui::EndFrame();
      if (supply_glyphs()) output.fonts_changed = true;
      continue;
    }
    ImGui::Render();
    output.passes = pass + 1;
    break;
  }
  focus_last_frame_ = focus_;
  if (collect_missing_glyphs()) request_repaint();
  if (!std::exchange(typed_text_kept_, false)) wipe(typed_text_);
  ImGuiIO& io = ImGui::GetIO();
  output.draw_data = ImGui::GetDrawData();
  output.discard_reasons = discard_reasons_;
  output.commands = std::move(commands_);
  output.copied_text = std::move(copied_text_);
  output.cursor = cursor_ != CursorIcon::standard ? cursor_ : cursor_from_imgui(ImGui::GetMouseCursor());
  output.text_input_active = io.WantTextInput;
  if (auto caret = imgui_bridge::ime_caret_position()) output.ime_caret = Rect::from_min_size(*caret, {1.0f, 16.0f});
  // A click pressed and released within one frame reaches ImGui as a press now and a release
  // in the next frame, so that frame must come; a blinking caret wants one too.
  if (std::any_of(imgui_release_pending_.begin(), imgui_release_pending_.end(), [](bool b) { return b; })) {
    request_repaint();
  } else if (io.WantTextInput) {
    request_repaint_after(0.5);
  }
  // What such input set off (a click's action runs after the frame, a chosen menu row closes its
  // menu for the next one) is drawn by the next frame only, so that frame must come: a click
  // whose release arrives in a frame of its own would otherwise show nothing until the pointer moves.
  if (std::any_of(input.events.begin(), input.events.end(), frame_input_may_act)) request_repaint();
  output.repaint_after = repaint_after_;
  output.access_tree = std::move(access_tree_);
  output.access_events = std::move(access_events_);
  output.clipped_texts = std::move(clipped_texts_);
  clipped_texts_.clear();
  access_tree_ = AccessTree();
  access_events_.clear();
  if (previous != nullptr && previous != imgui_) ImGui::SetCurrentContext(previous);
  return output;
}

bool Context::collect_missing_glyphs() {
  for (char32_t c : fonts_.take_missing()) {
    if (std::find(glyphs_wanted_.begin(), glyphs_wanted_.end(), c) == glyphs_wanted_.end()) glyphs_wanted_.push_back(c);
  }
  if (glyph_supplier_ == nullptr || !glyph_supplier_->can_add(glyphs_wanted_)) glyphs_wanted_.clear();
  return !glyphs_wanted_.empty();
}

bool Context::supply_glyphs() {
  if (glyph_supplier_ == nullptr || glyphs_wanted_.empty()) return false;
  return glyph_supplier_->add(std::exchange(glyphs_wanted_, {}));
}

void Context::begin_pass(const InputFrame& input, bool first_pass) {
  pass_index_ = first_pass ? 0 : 1;
  cumulative_pass_ = passes_run_++;
  discard_requested_ = false;
  input_.begin_pass(input, first_pass);
  fonts_.set_pixels_per_point(input_.pixels_per_point());
  ImGuiIO& io = ImGui::GetIO();
  if (!io.Fonts->IsBuilt()) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  if (!io.Fonts->Fonts.empty()) fonts_.set_fallback(io.Fonts->Fonts[0]);
  feed_imgui(first_pass);
  apply_style_to_imgui(*style(), ImGui::GetStyle());
  commands_.clear();
  copied_text_.reset();
  cursor_ = CursorIcon::standard;
  access_tree_ = accessibility_ ? AccessTree(root_id_, input_.screen_rect()) : AccessTree();
  access_events_.clear();
  clipped_texts_.clear();
  focus_order_.clear();
  claimed_ids_.clear();
  focus_first_of_.reset();
  focus_scope_.begin_pass();
  if (first_pass) {
    for (const Event& event : input_.events()) {
      if (const auto* key = std::get_if<KeyEvent>(&event); key && key->pressed) keyboard_modality_ = true;
      if (const auto* button = std::get_if<PointerButtonEvent>(&event); button && button->pressed) keyboard_modality_ = false;
    }
  }
  keyboard_focus_arrival_.reset();
  hover_claimed_ = Id();
  press_claimed_ = false;
  focus_at_pass_start_ = focus_;
  layers_.clear();
  modals_.clear();
}

void Context::feed_imgui(bool first_pass) {
  ImGuiIO& io = ImGui::GetIO();
  const Vec2 screen = input_.screen_size();
  const float ppp = input_.pixels_per_point();
  io.DisplaySize = ImVec2(screen.x, screen.y);
  io.DisplayFramebufferScale = ImVec2(ppp, ppp);
  io.DeltaTime = first_pass ? std::max(input_.delta_time(), repeated_pass_delta) : repeated_pass_delta;
  const auto pointer = input_.pointer_position();
  io.MousePos = pointer ? ImVec2(pointer->x, pointer->y) : ImVec2(-FLT_MAX, -FLT_MAX);
  for (int b = 0; b < pointer_button_count; ++b) {
    const auto button = PointerButton(b);
    bool down = input_.pointer_down(button);
    if (first_pass && !down && input_.pointer_pressed(button)) {
      down = true;
      imgui_release_pending_[b] = true;
    } else if (first_pass) {
      imgui_release_pending_[b] = false;
    }
    io.MouseDown[b] = down;
  }
  io.MouseWheel = first_pass ? input_.wheel_delta().y / 40.0f : 0.0f;
  io.MouseWheelH = first_pass ? input_.wheel_delta().x / 40.0f : 0.0f;
  // ImGui knows one modifier state a frame. A key pressed in this frame was pressed with the
  // modifiers its event carries, not with the state at the frame's end: Ctrl may be up again
  // (Ctrl+A would reach ImGui as a plain A) or already down for the next shortcut (typed text
  // would be ignored and a typed z read as Ctrl+Z).
  Modifiers mods = input_.modifiers();
  if (first_pass) {
    for (const Event& event : input_.events()) {
      if (const auto* key = std::get_if<KeyEvent>(&event); key && key->pressed) mods = key->modifiers;
    }
  }
  io.KeyCtrl = mods.ctrl;
  io.KeyShift = mods.shift;
  io.KeyAlt = mods.alt;
  io.KeySuper = mods.mac_cmd;
  for (int k = 0; k < key_count; ++k) {
    const auto key = Key(k);
    bool down = input_.key_down(key);
    if (first_pass && !down && input_.count_presses(key) > 0) down = true;  // pressed and released in one frame
    if (!input_.key_down(key) && input_.count_presses(key) == 0) hidden_keys_[k] = false;
    // ImGui sees a press where a key goes down; one still down from a press in the last frame
    // (pressed and released there) would read as held, and its new press would be lost.
    if (first_pass && input_.count_presses(key) > 0 && io.KeysDown[k]) io.KeysDownDuration[k] = -1.0f;
    io.KeysDown[k] = down && !hidden_keys_[k];
  }
  if (first_pass) typed_text_ += input_.typed_text();
}

void Context::register_layer(LayerId layer, std::string window_name, Rect rect) {
  check_ui_thread();
  if (std::find(layer_stack_.begin(), layer_stack_.end(), layer) == layer_stack_.end()) layer_stack_.push_back(layer);
  layers_.push_back({layer, std::move(window_name), rect});
}

void Context::move_to_top(LayerId layer) {
  check_ui_thread();
  std::erase(layer_stack_, layer);
  layer_stack_.push_back(layer);
}

LayerId Context::top_layer_at(Vec2 point) const {
  LayerId top{Order::background, root_id_};
  std::ptrdiff_t top_rank = -1;
  for (const LayerEntry& entry : layers_) {
    if (!entry.rect.contains(point)) continue;
    const auto it = std::find(layer_stack_.begin(), layer_stack_.end(), entry.layer);
    const std::ptrdiff_t rank = std::ptrdiff_t(entry.layer.order) * 1'000'000 + (it - layer_stack_.begin());
    if (rank > top_rank) {
      top_rank = rank;
      top = entry.layer;
    }
  }
  return top;
}

void Context::enter_area(Id area) {
  check_ui_thread();
  focus_scope_.enter_area(area);
}

void Context::leave_area() {
  check_ui_thread();
  focus_scope_.leave_area();
}

void Context::register_modal(LayerId layer) {
  check_ui_thread();
  modals_.push_back(layer);
  focus_scope_.note_modal(layer.id);
}

std::optional<LayerId> Context::top_modal() const {
  if (!modals_.empty()) return modals_.back();
  if (!previous_modals_.empty()) return previous_modals_.back();
  return std::nullopt;
}

std::optional<LayerId> Context::previous_top_modal() const {
  if (previous_modals_.empty()) return std::nullopt;
  return previous_modals_.back();
}

bool Context::was_modal_in_previous_pass(LayerId layer) const {
  return std::find(previous_modals_.begin(), previous_modals_.end(), layer) != previous_modals_.end();
}

std::optional<Rect> Context::layer_rect(Id id) const {
  for (const LayerEntry& entry : layers_) {
    if (entry.layer.id == id) return entry.rect;
  }
  return std::nullopt;
}

void Context::stack_layers() {
  std::vector<const LayerEntry*> entries;
  for (const LayerEntry& entry : layers_) entries.push_back(&entry);
  auto rank = [this](const LayerEntry* e) {
    const auto it = std::find(layer_stack_.begin(), layer_stack_.end(), e->layer);
    return std::make_pair(int(e->layer.order), it - layer_stack_.begin());
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const auto* a, const auto* b) { return rank(a) < rank(b); });
  std::vector<std::string> names;
  for (const LayerEntry* e : entries) names.push_back(e->window_name);
  imgui_bridge::stack_windows(names);
}

void Context::end_pass() {
  stack_layers();
  previous_modals_ = modals_;
  std::vector<Id> drawn;
  drawn.reserve(focus_order_.size());
  for (const FocusStop& stop : focus_order_) drawn.push_back(stop.id);
  if (const Id settled = focus_scope_.settle_openers(focus_, focus_at_pass_start_, drawn); settled != focus_) {
    focus_ = settled;
    focus_visible_ = keyboard_modality_;
  }
  if (focus_first_of_) {
    const auto [first, last] = *focus_first_of_;
    std::vector<FocusStop> asked;
    std::copy_if(focus_order_.begin() + std::ptrdiff_t(first), focus_order_.begin() + std::ptrdiff_t(last),
                 std::back_inserter(asked), [](const FocusStop& stop) { return stop.tab_stop; });
    const std::vector<Id> order = focus_scope_.tab_stops(reading_order(asked));
    if (!order.empty()) request_focus(order.front());
  }
  // Tab and Shift+Tab move the focus through this pass's focusable widgets in reading order,
  // only among those of the dialog on top while one is open.
  std::optional<std::vector<Id>> tab_stops;  // worked out at the first Tab of the pass
  for (const Event& event : input_.events()) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (!key || !key->pressed || key->key != Key::Tab || key->modifiers.ctrl_or_command()) continue;
    if (!tab_stops) {
      std::vector<FocusStop> stops;
      std::copy_if(focus_order_.begin(), focus_order_.end(), std::back_inserter(stops),
                   [](const FocusStop& stop) { return stop.tab_stop; });
      tab_stops = focus_scope_.tab_stops(reading_order(std::move(stops)));
    }
    const std::vector<Id>& tab_order = *tab_stops;
    if (tab_order.empty()) continue;
    auto it = std::find(tab_order.begin(), tab_order.end(), focus_);
    const auto n = std::ptrdiff_t(tab_order.size());
    std::ptrdiff_t index = 0;
    if (it != tab_order.end()) {
      index = (it - tab_order.begin() + (key->modifiers.shift ? n - 1 : 1)) % n;
    } else if (const auto next = step_from_vanished(tab_order, key->modifiers.shift)) {
      index = *next;
    } else {
      index = key->modifiers.shift ? n - 1 : 0;
    }
    focus_ = tab_order[std::size_t(index)];
    focus_moved_by_key_ = true;
    focus_visible_ = true;
  }
  // Nothing beneath an open dialog keeps the focus, nor an editor's hold on the typed keys.
  if (const Id inside = focus_scope_.keep_inside(focus_); inside != focus_) {
    focus_ = inside;
    imgui_bridge::clear_active_id();
  }
  // An Escape that no menu, popup, field or dialog took gives up the focus.
  if (!focus_.is_none() && input_.key_pressed(Key::Escape, ModifierRule::none) && !editing_text()) focus_ = Id();
  // A press on nothing that takes focus clears it.
  if (input_.pointer_pressed(PointerButton::Primary) && !press_claimed_ && focus_ == focus_at_pass_start_) focus_ = Id();
  if (!input_.pointer_down(PointerButton::Primary)) active_id_ = Id();
  focus_scope_.remember(focus_);
  // What lies beneath an open dialog is out of reach of assistive technology as well.
  if (accessibility_ && !focus_scope_.top_modal().is_none()) {
    access_tree_.retain([this](Id id) { return focus_scope_.inside_top_modal(id); });
  }
  if (!focus_.is_none() && std::find(drawn.begin(), drawn.end(), focus_) != drawn.end()) {
    focus_anchor_ = focus_;
    focus_anchor_stops_ = focus_order_;
  }
}

std::optional<std::ptrdiff_t> Context::step_from_vanished(const std::vector<Id>& tab_order, bool backwards) const {
  if (focus_.is_none() || focus_ != focus_anchor_) return std::nullopt;
  const std::vector<Id> before = reading_order(focus_anchor_stops_);
  const auto at = std::find(before.begin(), before.end(), focus_);
  if (at == before.end()) return std::nullopt;
  const auto index_of = [&](Id id) -> std::optional<std::ptrdiff_t> {
    const auto found = std::find(tab_order.begin(), tab_order.end(), id);
    if (found == tab_order.end()) return std::nullopt;
    return found - tab_order.begin();
  };
  if (backwards) {
    for (auto it = std::make_reverse_iterator(at); it != before.rend(); ++it) {
      if (const auto index = index_of(*it)) return index;
    }
  } else {
    for (auto it = std::next(at); it != before.end(); ++it) {
      if (const auto index = index_of(*it)) return index;
    }
  }
  return std::nullopt;
}

Response Context::interact(const Rect& rect, const Rect& clip, Id id, Sense sense, bool enabled, Id access_parent,
                           Id mirrored_row) {
  check_ui_thread();
  Response r;
  r.ctx = this;
  r.id = id;
  r.rect = rect;
  r.sense = sense;
  r.enabled = enabled;
  const auto pointer = input_.pointer_position();
  const Rect visible = rect.intersect(clip);
  r.contains_pointer = pointer && visible.contains(*pointer) && imgui_bridge::pointer_over_current_window();
  const bool takes_focus = enabled && sense.focusable;
  if (takes_focus) focus_order_.push_back(FocusStop{id, rect, mirrored_row, sense.tab_stop});
  if (takes_focus || accessibility_) focus_scope_.note_widget(id);
  // While a press is held, only the widget it went down on is hovered. A press in this frame
  // that nothing has claimed yet is a new one, though: the press an earlier frame began (on a
  // tab that took the focus, when frames are slow) was released in this frame before it, and the
  // new press must reach the widget under it, or a click into a field moves no focus and the
  // text typed next is dropped.
  const bool unclaimed_press = input_.pointer_pressed(PointerButton::Primary) && !press_claimed_;
  r.hovered = r.contains_pointer && enabled && (active_id_.is_none() || active_id_ == id || unclaimed_press);
  if (r.hovered && sense.interactive()) {
    if (hover_claimed_.is_none()) hover_claimed_ = id;
    r.hovered = hover_claimed_ == id;
  }
  if (enabled && sense.interactive() && r.hovered && input_.pointer_pressed(PointerButton::Primary) && !press_claimed_) {
    active_id_ = id;
    press_claimed_ = true;
    r.drag_started = sense.drag;
    if (takes_focus) {
      focus_ = id;
      focus_visible_ = false;
    }
  }
  r.is_pointer_button_down_on = active_id_ == id && input_.pointer_down(PointerButton::Primary);
  if (active_id_ == id && input_.pointer_released(PointerButton::Primary)) {
    const bool inside = pointer && rect.contains(*pointer);
    if (sense.click && inside && !input_.is_drag()) {
      r.clicked_by_pointer[0] = true;
      r.double_clicked = input_.primary_click_count() == 2;
      r.triple_clicked = input_.primary_click_count() == 3;
    }
    r.drag_stopped = sense.drag;
  }
  for (int b = 1; b < pointer_button_count; ++b) {
    r.clicked_by_pointer[std::size_t(b)] =
        enabled && sense.click && r.contains_pointer && input_.pointer_released(PointerButton(b));
  }
  r.dragged = sense.drag && r.is_pointer_button_down_on && input_.is_drag();
  r.has_focus = enabled && input_.window_focused() && focus_ == id;
  if (r.has_focus && sense.click &&
      (input_.key_pressed(Key::Enter, ModifierRule::no_ctrl_or_command) ||
       input_.key_pressed(Key::Space, ModifierRule::no_ctrl_or_command))) {
    r.fake_primary_click = true;
  }
  r.focus_ring = r.has_focus && focus_visible_;
  r.gained_focus = r.has_focus && focus_last_frame_ != id;
  if (r.has_focus && focus_arrives_by_key_) keyboard_focus_arrival_ = rect;
  r.lost_focus = !r.has_focus && focus_last_frame_ == id && focus_ != id;
  if (r.is_pointer_button_down_on || r.clicked()) r.interact_pointer_pos = pointer;
  if (accessibility_) {
    AccessNode& node = access_tree_.node(id, access_parent.is_none() ? root_id_ : access_parent);
    node.bounds = rect;
    node.disabled = !enabled;
    node.focused = r.has_focus;
    if (takes_focus) node.actions |= std::uint8_t(AccessAction::focus);
    if (sense.click) node.actions |= std::uint8_t(AccessAction::click);
  }
  return r;
}

}  // namespace korvane::orvex
