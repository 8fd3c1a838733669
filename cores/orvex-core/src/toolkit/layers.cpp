/*
 * Builds floating areas, popups, tooltips and scroll areas on top of ImGui windows, and panels as
 * plain child Uis. A size is known only after the content has run, so show_area and
 * vertical_scroll_area lay out with the size stored in Memory by the pass before, store the new
 * one and ask for a repaint when the two differ. Popups and tooltips go through show_area; a
 * scroll area opens an ImGui child inside the current window. ImGui's begin and push calls must
 * stay paired with their ends and pops, and a draw list target is finished before its window ends.
 */
#include "toolkit/layers.hpp"

#include <imgui.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "toolkit/draw_list_target.hpp"
#include "toolkit/imgui_bridge.hpp"

namespace korvane::orvex {
namespace {

// The id in hexadecimal keeps names distinct for the same kind, and the fixed width keeps them
// well within the buffer. ImGui does not display text after the two hash signs.
std::string window_name(const char* kind, Id id) {
  char name[48];
  std::snprintf(name, sizeof name, "##orvex-%s-%016" PRIx64, kind, id.value());
  return name;
}

ImVec2 imgui_vec(Vec2 v) { return {v.x, v.y}; }

// NoFocusOnAppearing keeps a popup or tooltip that has just appeared from taking ImGui's focus
// from the window beneath it.
constexpr ImGuiWindowFlags area_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing;

// One key holds the id of the open popup, so at most one is open at a time and opening another
// replaces it.
Id open_popup_key() { return Id::from_name("orvex-open-popup"); }

}  // namespace

// Runs the content in a borderless ImGui window placed from the last known size, then measures
// what it used. The returned response covers the area as measured in this pass and senses hovering
// alone.
Response show_area(Context& ctx, const AreaOptions& options, const std::function<void(Ui&)>& content) {
  Memory& memory = ctx.memory();
  const Id size_key = options.id.with("orvex-area-size");
  const Id shown_key = options.id.with("orvex-area-shown");
  const Vec2 size = options.fixed_size.value_or(memory.get_or(size_key, Vec2{}));
  // The pivot is the fraction of the size that lies before the position: at x = 100 with pivot 1
  // and width 40, the left edge is at 60. An area not yet measured has size zero and starts at the
  // position itself.
  const Vec2 position{options.position.x - options.pivot.x * size.x, options.position.y - options.pivot.y * size.y};
  const Rect rect = Rect::from_min_size(position, size);
  const std::string name = window_name("area", options.id);

  float opacity = 1.0f;
  if (options.fade_in > 0.0f) {
    const double now = ctx.input().time();
    // The first pass stores the current time, so the fade starts at 0; with a fade_in of 0.2 s,
    // the opacity is 0.25 after 0.05 s. The repaint request keeps the fade moving without input.
    const double since = memory.get_or(shown_key, now);
    memory.insert(shown_key, since);
    opacity = float(std::clamp((now - since) / double(options.fade_in), 0.0, 1.0));
    if (opacity < 1.0f) ctx.request_repaint();
  }

  ImGui::SetNextWindowPos(imgui_vec(position));
  // ImGui takes a size of zero as a request to fit the window itself, so an unmeasured area gets
  // one point instead.
  ImGui::SetNextWindowSize(ImVec2(nan_max(size.x, 1.0f), nan_max(size.y, 1.0f)));
  ImGui::Begin(name.c_str(), nullptr, area_flags | (options.interactable ? 0 : ImGuiWindowFlags_NoInputs));
  Rect used;
  const Rect screen = ctx.input().screen_rect();
  // ImGui clips a window's drawing to the window, which is only as large as the area's content;
  // what an area paints around its content (a popup's shadow) reaches beyond it, up to the screen.
  ImGui::PushClipRect(imgui_vec(screen.min), imgui_vec(screen.max), false);
  std::vector<ClippedText> clipped;
  {
    DrawListTarget target(ImGui::GetWindowDrawList(), &ctx.fonts(), &clipped);
    // Without a fixed size the content may use the room up to the screen's far edges; limiting it
    // to the last measured size would stop it from growing.
    const Rect max_rect = options.fixed_size ? rect : Rect{position, {nan_max(screen.max.x, position.x), nan_max(screen.max.y, position.y)}};
    Painter painter(&target, &ctx.fonts(), screen);
    painter.multiply_opacity(opacity);
    Ui area(ctx, options.id, max_rect, painter, options.style.value_or(ctx.style()));
    for (const auto& [tag, value] : options.scope.tags) area.set_tag(tag, value);
    if (options.scope.disabled) area.disable();
    ctx.enter_area(options.id);
    content(area);
    ctx.leave_area();
    used = area.min_rect();
    target.finish();
  }
  ImGui::PopClipRect();
  const Vec2 measured{nan_max(used.max.x - position.x, 0.0f), nan_max(used.max.y - position.y, 0.0f)};
  const Rect shown = Rect::from_min_size(position, options.fixed_size.value_or(measured));
  const Response response = ctx.interact(shown, shown, options.id, Sense::hover(), true, Id());
  ImGui::End();
  if (!options.fixed_size && !(measured == size)) {
    memory.insert(size_key, measured);
    ctx.request_repaint();
  } else {
    // An area placed by a size it no longer has (its first frame, new content) is laid out
    // again at once; only the texts of an area at its own size count as cut.
    ctx.clipped_texts()->insert(ctx.clipped_texts()->end(), clipped.begin(), clipped.end());
  }
  ctx.register_layer(LayerId{options.order, options.id}, name, shown);
  return response;
}

namespace popup {

bool is_open(const Context& ctx, Id id) { return ctx.memory().get<Id>(open_popup_key()) == id; }

bool any_open(const Context& ctx) { return ctx.memory().get<Id>(open_popup_key()).has_value(); }

void open(Context& ctx, Id id) { ctx.memory().insert(open_popup_key(), id); }

// Closing a popup that is not the open one leaves the open one alone.
void close(Context& ctx, Id id) {
  if (is_open(ctx, id)) ctx.memory().remove<Id>(open_popup_key());
}

void toggle(Context& ctx, Id id) {
  if (is_open(ctx, id)) {
    close(ctx, id);
  } else {
    open(ctx, id);
  }
}

// Returns nothing when the popup is closed. The tests for closing come after the content, so the
// popup is still drawn in the pass that closes it.
std::optional<Response> below_widget(Ui& ui, Id popup_id, const Response& widget, float min_width,
                                     const std::function<void(Ui&)>& content) {
  Context& ctx = ui.ctx();
  if (!is_open(ctx, popup_id)) return std::nullopt;
  AreaOptions options;
  options.id = popup_id;
  options.order = Order::foreground;
  options.position = {widget.rect.left(), widget.rect.bottom() + 2.0f};
  options.style = ui.shared_style();
  const Response area = show_area(ctx, options, [&](Ui& popup_ui) {
    popup_ui.set_min_width(min_width);
    content(popup_ui);
  });
  InputState& input = ctx.input();
  const auto press = input.pointer_pressed(PointerButton::Primary) ? input.press_origin() : std::nullopt;
  // The place of the press is tested, not the pointer's present position. A press on the widget
  // itself is left to it: if it toggles the popup on a click, closing here first would make that
  // click open it again.
  if (press && !area.rect.contains(*press) && !widget.rect.contains(*press)) close(ctx, popup_id);
  // The content has already run, so a widget inside the popup can take Escape for itself first.
  // Consuming it keeps code that asks later from acting on it too.
  if (input.consume_key(Key::Escape, ModifierRule::any)) close(ctx, popup_id);
  return area;
}

void tooltip_text(Ui& ui, const Response& response, std::string_view text) {
  Context& ctx = ui.ctx();
  Memory& memory = ctx.memory();
  const Id since_key = response.id.with("orvex-tooltip-since");
  if (!response.hovered || text.empty() || !ctx.input().pointer_position()) {
    // Forgetting the start time makes the next hover wait the full delay again.
    memory.remove<double>(since_key);
    return;
  }
  const double now = ctx.input().time();
  const double since = memory.get_or(since_key, now);
  memory.insert(since_key, since);
  const double delay = ui.style().tooltip_delay;
  if (now - since < delay) {
    // A still pointer brings no events, so the frame that shows the tip has to be asked for: with
    // a delay of 0.5 s and 0.2 s passed, it comes in 0.3 s.
    ctx.request_repaint_after(delay - (now - since));
    return;
  }
  const Vec2 pointer = *ctx.input().pointer_position();
  AreaOptions options;
  options.id = response.id.with("orvex-tooltip");
  options.order = Order::tooltip;
  options.position = pointer + Vec2{12.0f, 16.0f};
  // A tip that took input could cover the widget and end the hover that keeps it shown.
  options.interactable = false;
  options.style = ui.shared_style();
  show_area(ctx, options, [&](Ui& tip) {
    const Style& style = tip.style();
    const FontId font = style.text_style_font(text_style::body).value_or(FontId::proportional(12.5f));
    const Galley galley = ctx.fonts().layout_wrapped(text, font, 360.0f);
    const Vec2 padding{8.0f, 5.0f};
    const Response r = tip.allocate_exact_size(galley.size + padding * 2.0f, Sense::hover());
    tip.painter().rect(r.rect, CornerRadius::same(style.visuals.menu_corner_radius), style.visuals.window_fill,
                       style.visuals.window_stroke, StrokeKind::inside);
    tip.painter().galley(r.rect.min + padding, galley, style.visuals.text_color());
  });
}

}  // namespace popup

namespace {

// ImGui moves a scroll area to a new offset when the area begins in the next frame. That frame
// must come, or an idle window keeps showing the old offset until the next input. A target
// ImGui cannot reach (past its clamp) is asked for once, so the window still goes idle.
void ask_frame_for_scroll(Context& ctx, Memory& memory, Id key, float target, float offset) {
  const bool moves = std::abs(target - offset) > 0.5f;
  const float asked = memory.get_or(key, NAN);
  // With nothing asked yet, asked is NaN and the comparison fails, so the negated test requests
  // the frame.
  if (moves && !(std::abs(asked - target) <= 0.5f)) ctx.request_repaint();
  // Going back to NaN once the offset has arrived lets the same target be asked for again later.
  memory.insert(key, moves ? target : NAN);
}

// The offset that shows [item_min, item_max] in a view [view_min, view_max] scrolled by
// `offset`, moving as little as it can; an item larger than the view shows its start.
float offset_revealing(float offset, float view_min, float view_max, float item_min, float item_max) {
  if (item_min < view_min) return offset - (view_min - item_min);
  // In a view from 100 to 200 at offset 50, an item from 190 to 230 needs 30 more and gives 80. An
  // item from 150 to 400 moves by min(200, 50) and gives 100, which puts its start at the top.
  if (item_max > view_max) return offset + std::min(item_max - view_max, item_min - view_min);
  return offset;
}

}  // namespace

// A floating bar takes its width alone; a solid one also takes its margins. The scroll area gives
// ImGui this same value as its scroll bar size, so the room left and the bar agree.
float vertical_scroll_bar_space(const Ui& ui) {
  const ScrollStyle& scroll = ui.style().spacing.scroll;
  return scroll.floating ? scroll.bar_width : scroll.bar_width + scroll.bar_inner_margin + scroll.bar_outer_margin;
}

// ImGui keeps the offset and draws the bars, while the content is laid out by an inner Ui shifted
// by that offset. The measured size is then reported to ImGui as one dummy item, which sets the
// range it can scroll.
ScrollAreaOutput vertical_scroll_area(Ui& ui, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content) {
  Context& ctx = ui.ctx();
  Memory& memory = ctx.memory();
  const Id id = ui.make_id(options.id_salt.empty() ? "scroll" : options.id_salt);
  const Id content_key = id.with("orvex-scroll-content");
  const Id at_end_key = id.with("orvex-scroll-at-end");
  const Id target_key = id.with("orvex-scroll-target");
  const Vec2 previous_content = memory.get_or(content_key, Vec2{});
  const Rect available = ui.available_rect();
  float height = nan_min(options.max_height, available.height());
  // The height comes from the content of the pass before, so a new area starts at zero and gets
  // its height on the repaint requested at the end.
  if (options.auto_shrink) height = nan_min(height, previous_content.y);
  height = nan_max(height, 0.0f);
  const Response allocated = ui.allocate_exact_size({available.width(), height}, Sense::hover());
  const Rect rect = allocated.rect;

  ScrollAreaOutput output;
  output.rect = rect;
  const ScrollStyle& scroll_style = ui.style().spacing.scroll;
  const bool solid = !scroll_style.floating;
  const float bar_size = vertical_scroll_bar_space(ui);
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, bar_size);
  if (solid) {
    const Visuals& visuals = ui.style().visuals;
    auto color = [](Color c) { return ImGui::ColorConvertU32ToFloat4(c.to_imgui()); };
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, color(visuals.extreme_bg_color.scaled(scroll_style.active_background_opacity)));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, color(visuals.inactive.bg_fill.scaled(scroll_style.active_handle_opacity)));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, color(visuals.hovered.bg_fill.scaled(scroll_style.interact_handle_opacity)));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, color(visuals.active.bg_fill.scaled(scroll_style.interact_handle_opacity)));
  }
  // BeginChild places the child at ImGui's cursor, which the Ui's own allocation is not relied on
  // to move.
  ImGui::SetCursorScreenPos(imgui_vec(rect.min));
  ImGui::BeginChild(ImGuiID(id.imgui_id()), imgui_vec(rect.size()), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav |
                        (options.always_show_bar ? ImGuiWindowFlags_AlwaysVerticalScrollbar : 0) |
                        (options.horizontal ? ImGuiWindowFlags_HorizontalScrollbar : 0));
  if (options.vertical_offset) ImGui::SetScrollY(*options.vertical_offset);
  // This is still the offset the child began with, since SetScrollY takes effect when it next
  // begins. Content laid out with it therefore matches the bar on screen.
  const float offset = ImGui::GetScrollY();
  const float offset_x = options.horizontal ? ImGui::GetScrollX() : 0.0f;
  // The content leaves room for the bar exactly when ImGui shows it: ImGui clips the content
  // short of its bar, and a text laid out under the bar would be cut.
  const float bar = (options.always_show_bar || imgui_bridge::vertical_scrollbar_shown()) ? bar_size : 0.0f;
  const float bar_below = (options.horizontal && ImGui::GetScrollMaxX() > 0.0f) ? bar_size : 0.0f;
  // What shows of the content: the area less its bars.
  const Rect view{rect.min, {rect.max.x - bar, rect.max.y - bar_below}};
  // Read before the content runs, so a focus arrival that happens inside the content can be told
  // from one already there.
  const std::optional<Rect> arrival_before = ctx.keyboard_focus_arrival();
  Rect used;
  {
    // The area keeps the cut texts of the target it lies in, and the scrolling areas around it.
    std::vector<Rect> viewports;
    std::vector<ClippedText>* clipped = ctx.clipped_texts();
    // A target of another type has no viewports to pass on; the context's own list of cut texts is
    // used then.
    if (const auto* outer = dynamic_cast<const DrawListTarget*>(ui.painter().target())) {
      viewports = outer->viewports();
      clipped = outer->clipped_texts();
    }
    viewports.push_back(rect);
    DrawListTarget target(ImGui::GetWindowDrawList(), &ctx.fonts(), clipped, std::move(viewports));
    // With the area's top at 100 and an offset of 30, the content starts at 70. The bottom is
    // infinite so that the content can be taller than the view.
    const Rect inner_max{{rect.min.x - offset_x, rect.min.y - offset}, {rect.max.x - bar - offset_x, INFINITY}};
    Painter painter(&target, &ctx.fonts(), ui.clip_rect().intersect(options.horizontal ? view : rect));
    Ui inner(ctx, id, inner_max, painter, ui.shared_style(), &ui);
    if (!ui.is_enabled()) inner.disable();
    content(inner);
    used = inner.min_rect();
    target.finish();
  }
  if (const std::optional<Rect> arrival = ctx.keyboard_focus_arrival(); arrival && arrival != arrival_before) {
    const float y = offset_revealing(offset, view.min.y, view.max.y, arrival->min.y, arrival->max.y);
    const float x = offset_revealing(offset_x, view.min.x, view.max.x, arrival->min.x, arrival->max.x);
    // Sticking to the end, further down, sets the vertical offset again and so wins over this one.
    if (y != offset) ImGui::SetScrollY(y);
    if (options.horizontal && x != offset_x) ImGui::SetScrollX(x);
    if (y != offset || (options.horizontal && x != offset_x)) ctx.request_repaint();
  }
  // Subtracting the shifted origin makes the height independent of scrolling: a top of 100, an
  // offset of 30 and a lowest point of 370 give 300.
  const Vec2 content_size{
      nan_max(options.horizontal ? used.max.x - (rect.min.x - offset_x) : used.width(), 0.0f),
      nan_max(used.max.y - (rect.min.y - offset), 0.0f)};
  ImGui::SetCursorScreenPos(ImVec2(rect.min.x - offset_x, rect.min.y - offset));
  // The content was painted straight into the draw list, so without this item ImGui would not
  // learn how far it reaches.
  ImGui::Dummy(ImVec2(content_size.x, content_size.y));
  const float max_offset = nan_max(content_size.y - rect.height(), 0.0f);
  if (options.vertical_offset) {
    ask_frame_for_scroll(ctx, memory, target_key, *options.vertical_offset, offset);
  } else if (options.stick_to_end && memory.get_or(at_end_key, true)) {
    ImGui::SetScrollY(max_offset);
    ask_frame_for_scroll(ctx, memory, target_key, max_offset, offset);
  }
  // ImGui's maximum still stems from the content measured before this pass. An area that stood at
  // its old end therefore counts as at the end although the content has just grown, and follows it
  // in the next pass.
  memory.insert(at_end_key, offset >= ImGui::GetScrollMaxY() - 1.0f);
  ImGui::EndChild();
  // The count must match the four colours pushed for a solid bar; a floating one pushed none.
  ImGui::PopStyleColor(solid ? 4 : 0);
  ImGui::PopStyleVar();
  if (!(content_size == previous_content)) {
    memory.insert(content_key, content_size);
    ctx.request_repaint();
  }
  output.offset = offset;
  output.horizontal_offset = offset_x;
  output.content_size = content_size;
  return output;
}

// Cuts a strip off the bottom of the Ui: with a range of 0 to 600 and a height of 40, the panel
// gets 560 to 600 and the rest ends at 560. Call it before laying out what goes above, since the
// limit is lowered here. The height is held to what the Ui has.
Response bottom_panel(Ui& ui, std::string_view id_salt, float height, const std::function<void(Ui&)>& content) {
  const Rect max = ui.max_rect();
  const float h = nan_clamp(height, 0.0f, max.height());
  const Rect rect{{max.min.x, max.max.y - h}, max.max};
  UiBuilder builder;
  builder.id_salt = std::string(id_salt);
  builder.max_rect = rect;
  builder.direction = Direction::top_down;
  Ui panel = ui.new_child(builder);
  content(panel);
  ui.set_max_rect({max.min, {max.max.x, rect.min.y}});
  // The response covers the whole strip, even where the content left it empty.
  return ui.interact(rect, panel.id(), Sense::hover());
}

}  // namespace korvane::orvex
