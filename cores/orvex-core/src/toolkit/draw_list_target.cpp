/*
 * Turns toolkit shapes into Dear ImGui draw-list geometry. A shape enters through add or fill_slot
 * and reaches draw_on, which sets the clip, picks the drawing code by variant type, and re-enters
 * itself for the members of a group. Reserved slots let a shape that is known late be painted
 * beneath content already emitted. They nest as a stack of channel splitters on the one shared
 * draw list, so they must be merged innermost first, and finish or the destructor closes whatever
 * is left. Text drawing also records rows cut by the clip, when the caller supplied a list for
 * them.
 */
#include "toolkit/draw_list_target.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "toolkit/flattened_layer.hpp"
#include "toolkit/nan_math.hpp"

namespace korvane::orvex {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr int arc_points = 9;  // points per rounded corner of a blurred rectangle

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

// Radii limited to half the smaller side, as a rounded rectangle can hold.
CornerRadius fitted(CornerRadius r, const Rect& rect) {
  // A 40 by 10 rectangle gives a limit of 5, so a requested radius of 8 becomes 5. An inverted
  // rectangle gives 0 rather than a negative limit.
  const float limit = nan_max(0.0f, nan_min(rect.width(), rect.height()) * 0.5f);
  return {nan_clamp(r.nw, 0.0f, limit), nan_clamp(r.ne, 0.0f, limit), nan_clamp(r.sw, 0.0f, limit),
          nan_clamp(r.se, 0.0f, limit)};
}

struct Corner {
  Vec2 center;
  float radius;
  float start_angle;
};

// Corners clockwise from the north-west, each with the angle its arc starts at.
std::array<Corner, 4> corners_of(const Rect& rect, CornerRadius r) {
  // Angles follow ImGui's y-down screen: pi points west and 1.5 pi points up, so each quarter turn
  // ends where the next corner's side begins. The south-east comes before the south-west here,
  // unlike the member order used in fitted.
  return {{{{rect.min.x + r.nw, rect.min.y + r.nw}, r.nw, pi},
           {{rect.max.x - r.ne, rect.min.y + r.ne}, r.ne, 1.5f * pi},
           {{rect.max.x - r.se, rect.max.y - r.se}, r.se, 0.0f},
           {{rect.min.x + r.sw, rect.max.y - r.sw}, r.sw, 0.5f * pi}}};
}

void rounded_rect_path(ImDrawList* dl, const Rect& rect, CornerRadius radius) {
  for (const Corner& c : corners_of(rect, fitted(radius, rect))) {
    if (c.radius > 0.0f) {
      dl->PathArcTo(im(c.center), c.radius, c.start_angle, c.start_angle + 0.5f * pi);
    } else {
      // With a zero radius the arc centre is the corner itself, so one point is enough.
      dl->PathLineTo(im(c.center));
    }
  }
}

void write_vertex(ImDrawList* dl, Vec2 position, ImU32 color) {
  dl->PrimWriteVtx(im(position), ImGui::GetFontTexUvWhitePixel(), color);
}

// A rectangle with a soft edge: solid inside rect.shrink(blur/2), fading to nothing at
// rect.expand(blur/2), corners following the radii.
void blurred_rect(ImDrawList* dl, const Rect& rect, CornerRadius radius, float blur, Color fill) {
  const float half = blur * 0.5f;
  Rect inner = rect.shrink(half);
  // A blur wider than the rectangle turns the shrunken one inside out; that axis collapses to the
  // centre line, leaving only the fade.
  if (inner.width() < 0.0f) inner.min.x = inner.max.x = rect.center().x;
  if (inner.height() < 0.0f) inner.min.y = inner.max.y = rect.center().y;
  const CornerRadius inner_radius = fitted(radius.grown(-half), inner);
  const ImU32 solid = fill.to_imgui();
  // Clears the alpha byte but keeps the colour, so the edge fades in opacity without drifting
  // towards black.
  const ImU32 clear = solid & 0x00FFFFFFu;
  const int ring = 4 * arc_points;
  // The reservation must equal what is written below. With 9 points per corner the ring has 36
  // points: 34 fan triangles and 36 quads make 102 + 216 = 318 indices, over 72 vertices.
  dl->PrimReserve((ring - 2) * 3 + ring * 6, ring * 2);
  // Read after PrimReserve, which may start a new vertex offset and reset the counter, and before
  // the vertex writes, which advance it.
  const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
  for (const Corner& c : corners_of(inner, inner_radius)) {
    for (int i = 0; i < arc_points; ++i) {
      // Dividing by arc_points - 1 puts the first and last points exactly on the ends of the
      // quarter turn.
      const float angle = c.start_angle + 0.5f * pi * float(i) / float(arc_points - 1);
      const Vec2 dir{std::cos(angle), std::sin(angle)};
      // Vertices alternate, solid at even offsets and clear at odd ones; both index loops rely on
      // this. The two share a centre, so the fade is blur wide all around.
      write_vertex(dl, c.center + dir * c.radius, solid);
      write_vertex(dl, c.center + dir * (c.radius + blur), clear);
    }
  }
  // Fills the solid middle as a fan from the first inner vertex, which works because the inner
  // outline is convex.
  for (int i = 1; i + 1 < ring; ++i) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(ImDrawIdx(base + 2 * i));
    dl->PrimWriteIdx(ImDrawIdx(base + 2 * (i + 1)));
  }
  for (int i = 0; i < ring; ++i) {
    // The wrap joins the last point to the first and closes the soft band.
    const int j = (i + 1) % ring;
    const auto in_i = ImDrawIdx(base + 2 * i), out_i = ImDrawIdx(base + 2 * i + 1);
    const auto in_j = ImDrawIdx(base + 2 * j), out_j = ImDrawIdx(base + 2 * j + 1);
    dl->PrimWriteIdx(in_i); dl->PrimWriteIdx(out_i); dl->PrimWriteIdx(out_j);
    dl->PrimWriteIdx(in_i); dl->PrimWriteIdx(out_j); dl->PrimWriteIdx(in_j);
  }
}

void draw_rect(ImDrawList* dl, const RectShape& s) {
  if (!s.rect.is_finite()) return;
  // A blur that is infinite or NaN falls through to the sharp fill.
  if (s.blur_width > 0.0f && std::isfinite(s.blur_width)) {
    if (!s.fill.is_transparent()) blurred_rect(dl, s.rect, s.radius, s.blur_width, s.fill);
  } else if (!s.fill.is_transparent() && s.rect.is_positive()) {
    rounded_rect_path(dl, s.rect, s.radius);
    dl->PathFillConvex(s.fill.to_imgui());
  }
  if (s.stroke.is_empty()) return;
  const float half = s.stroke.width * 0.5f;
  // ImGui centres a stroke on its path, so the path moves by half the width. A width of 4 placed
  // inside shifts by -2 and covers the 4 units within the edge.
  const float shift = s.stroke_kind == StrokeKind::inside ? -half : s.stroke_kind == StrokeKind::outside ? half : 0.0f;
  const Rect outline = s.rect.expand(shift);
  if (outline.width() < 0.0f || outline.height() < 0.0f) return;
  // Radii are fitted to the original rectangle before the shift, so the stroke's corners start
  // from the same radii as the fill's.
  rounded_rect_path(dl, outline, fitted(s.radius, s.rect).grown(shift));
  dl->PathStroke(s.stroke.color.to_imgui(), ImDrawFlags_Closed, s.stroke.width);
}

void draw_mesh(ImDrawList* dl, const Mesh& mesh) {
  const std::size_t vertex_count = mesh.vertices.size();
  if (vertex_count == 0 || mesh.indices.size() < 3) return;
  if (vertex_count < 0xFFFF) {
    // Rounds down to whole triangles to match the loop below: 8 indices reserve 6, and the last 2
    // are ignored.
    dl->PrimReserve(int(mesh.indices.size() / 3 * 3), int(vertex_count));
    const auto base = std::uint32_t(dl->_VtxCurrentIdx);
    for (const MeshVertex& v : mesh.vertices) write_vertex(dl, v.position, v.color.to_imgui());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      for (std::size_t k = 0; k < 3; ++k) {
        // An index past the end is pinned to the last vertex, so it cannot refer to another
        // shape's vertices.
        const std::uint32_t index = std::min<std::uint32_t>(mesh.indices[i + k], std::uint32_t(vertex_count - 1));
        dl->PrimWriteIdx(ImDrawIdx(base + index));
      }
    }
    return;
  }
  // Too many vertices for 16-bit indices: emit the triangles one by one.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // Each triangle gets its own three vertices, so a reservation never exceeds the 16-bit range
    // and a new vertex offset can start between triangles.
    dl->PrimReserve(3, 3);
    const auto base = ImDrawIdx(dl->_VtxCurrentIdx);
    for (std::size_t k = 0; k < 3; ++k) {
      const MeshVertex& v = mesh.vertices[std::min<std::size_t>(mesh.indices[i + k], vertex_count - 1)];
      write_vertex(dl, v.position, v.color.to_imgui());
      dl->PrimWriteIdx(ImDrawIdx(base + k));
    }
  }
}

}  // namespace

// One reserved place in the paint order. Channel 0 of the splitter holds the late shape and
// channel 1 everything drawn meanwhile; merging puts channel 0 first, hence underneath.
struct DrawListTarget::OpenSlot {
  std::uint32_t index = 0;
  ImDrawListSplitter splitter;
};

DrawListTarget::DrawListTarget(ImDrawList* draw_list, const FontBook* fonts, std::vector<ClippedText>* clipped,
                               std::vector<Rect> viewports)
    : draw_list_(draw_list), fonts_(fonts), clipped_(clipped), viewports_(std::move(viewports)) {}

// Merges slots still open, so the draw list must outlive this object.
DrawListTarget::~DrawListTarget() { finish(); }

void DrawListTarget::add(const Shape& shape, const Rect& clip) { draw(shape, clip); }

PaintSlot DrawListTarget::reserve_slot() {
  auto slot = std::make_unique<OpenSlot>();
  slot->index = next_slot_++;
  slot->splitter.Split(draw_list_, 2);
  slot->splitter.SetCurrentChannel(draw_list_, 1);
  open_slots_.push_back(std::move(slot));
  return PaintSlot{open_slots_.back()->index};
}

void DrawListTarget::fill_slot(PaintSlot slot, const Shape& shape, const Rect& clip) {
  auto it = std::find_if(open_slots_.begin(), open_slots_.end(), [&](const auto& s) { return s->index == slot.index; });
  if (it == open_slots_.end()) {
    // The slot was already closed by an enclosing one: the shape goes on top.
    draw(shape, clip);
    return;
  }
  // Slots reserved after this one close empty: their places lie inside this slot's content.
  while (open_slots_.back()->index != slot.index) {
    open_slots_.back()->splitter.Merge(draw_list_);
    open_slots_.pop_back();
  }
  OpenSlot& open = *open_slots_.back();
  open.splitter.SetCurrentChannel(draw_list_, 0);
  draw(shape, clip);
  open.splitter.SetCurrentChannel(draw_list_, 1);
  open.splitter.Merge(draw_list_);
  open_slots_.pop_back();
}

void DrawListTarget::finish() {
  while (!open_slots_.empty()) {
    open_slots_.back()->splitter.Merge(draw_list_);
    open_slots_.pop_back();
  }
}

void DrawListTarget::draw(const Shape& shape, const Rect& clip) { draw_on(draw_list_, shape, clip); }

void DrawListTarget::draw_group(ImDrawList* dl, const GroupShape& group, const Rect& clip) {
  const auto textured = [](const Shape& s) { return std::holds_alternative<TextShape>(s) || std::holds_alternative<ImageShape>(s); };
  // An opaque group needs no layer, and its members keep their order.
  if (group.opacity >= 1.0f) {
    for (const Shape& member : group.shapes) draw_on(dl, member, clip);
    return;
  }
  ImDrawList layer(ImGui::GetDrawListSharedData());
  // The reset restores the flags from ImGui's shared data, so the flag change has to follow it.
  layer._ResetForNewFrame();
  // Lines anti-aliased through the font texture would need that texture to be rasterised.
  layer.Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
  layer.PushTextureID(dl->_CmdHeader.TextureId);
  layer.PushClipRectFullScreen();
  for (const Shape& member : group.shapes) {
    if (!textured(member)) draw_on(&layer, member, clip);
  }
  // Untextured members go through the layer together, with the group's opacity applied here. Text
  // and images follow, faded one by one, and so land above them whatever their order in the group.
  add_flattened_layer(layer, *dl, group.opacity, ImGui::GetIO().DisplayFramebufferScale.x, clip);
  for (const Shape& member : group.shapes) {
    if (!textured(member)) continue;
    Shape faded = member;
    multiply_opacity(faded, group.opacity);
    draw_on(dl, faded, clip);
  }
}

void DrawListTarget::draw_text(ImDrawList* dl, const TextShape& s) {
  if (fonts_ == nullptr || s.color.is_transparent()) return;
  const ResolvedFont font = fonts_->resolve(s.galley.font);
  if (font.font == nullptr) return;
  // The clip in effect: the shape's own within the ImGui window's (a scroll bar's strip excluded).
  const Rect clip{{dl->GetClipRectMin().x, dl->GetClipRectMin().y}, {dl->GetClipRectMax().x, dl->GetClipRectMax().y}};
  float y = s.position.y;
  for (const GalleyRow& row : s.galley.rows) {
    const char* begin = s.galley.text.data() + row.begin;
    const char* end = s.galley.text.data() + row.end;
    dl->AddText(font.font, font.size, ImVec2(s.position.x, y), s.color.to_imgui(), begin, end);
    const Rect row_rect = Rect::from_min_size({s.position.x, y}, {row.width, s.galley.row_height});
    // A row at the edge of any of the scrolling areas around it is only scrolled, not cut.
    const bool cut = viewports_.empty() ? is_cut_by_clip(row_rect, clip, Rect::everything())
                                        : std::all_of(viewports_.begin(), viewports_.end(), [&](const Rect& viewport) {
                                            return is_cut_by_clip(row_rect, clip, viewport);
                                          });
    // The row has been drawn either way; this only reports it, with its own copy of the text. The
    // case without viewports is tested apart because all_of over an empty list would be true for
    // every row.
    if (clipped_ != nullptr && cut) {
      clipped_->push_back({std::string(begin, end), row_rect, clip});
    }
    y += s.galley.row_height;
  }
}

void DrawListTarget::draw_on(ImDrawList* dl, const Shape& shape, const Rect& clip) {
  // A clip that is not finite means no extra clipping, while a finite but empty one draws nothing.
  // Others are intersected with the clip already in force.
  const bool clipped = clip.is_finite();
  if (clipped) {
    if (!clip.is_positive()) return;
    dl->PushClipRect(im(clip.min), im(clip.max), true);
  }
  // A return inside the visitor leaves only the lambda, so the PopClipRect below still runs and
  // the clip stack stays balanced.
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, RectShape>) {
          draw_rect(dl, s);
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          // Written as a negation so that a NaN radius is rejected too.
          if (!(s.radius > 0.0f)) return;
          if (!s.fill.is_transparent()) dl->AddCircleFilled(im(s.center), s.radius, s.fill.to_imgui());
          if (!s.stroke.is_empty()) dl->AddCircle(im(s.center), s.radius, s.stroke.color.to_imgui(), 0, s.stroke.width);
        } else if constexpr (std::is_same_v<T, LineShape>) {
          if (!s.stroke.is_empty()) dl->AddLine(im(s.a), im(s.b), s.stroke.color.to_imgui(), s.stroke.width);
        } else if constexpr (std::is_same_v<T, PathShape>) {
          if (s.points.size() < 2) return;
          if (s.closed && s.points.size() >= 3 && !s.fill.is_transparent()) {
            for (Vec2 p : s.points) dl->PathLineTo(im(p));
            dl->PathFillConvex(s.fill.to_imgui());
          }
          if (!s.stroke.is_empty()) {
            // PathFillConvex clears the path, so the points are added again for the stroke.
            for (Vec2 p : s.points) dl->PathLineTo(im(p));
            dl->PathStroke(s.stroke.color.to_imgui(), s.closed ? ImDrawFlags_Closed : ImDrawFlags_None, s.stroke.width);
          }
        } else if constexpr (std::is_same_v<T, Mesh>) {
          draw_mesh(dl, s);
        } else if constexpr (std::is_same_v<T, ImageShape>) {
          if (s.texture == 0 || s.tint.is_transparent() || !s.rect.is_positive()) return;
          dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(s.texture)), im(s.rect.min),
                       im(s.rect.max), im(s.uv_min), im(s.uv_max), s.tint.to_imgui());
        } else if constexpr (std::is_same_v<T, GroupShape>) {
          draw_group(dl, s, clip);
        } else if constexpr (std::is_same_v<T, TextShape>) {
          draw_text(dl, s);
        }
      },
      shape);
  if (clipped) dl->PopClipRect();
}

}  // namespace korvane::orvex
