/*
 * Picks fonts, measures UTF-8 text and lays it out in rows for painting. Measuring and layout
 * start with resolve, which maps a font id to a loaded face and a usable size. Rows are byte
 * ranges into the galley's own copy of the text. Measuring also collects characters the face
 * lacks, and these wait in missing_ until take_missing empties it.
 */
#include "toolkit/text.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "toolkit/nan_math.hpp"

namespace korvane::orvex {
namespace {

// UTF-8 continuation bytes have the top bits 10: 0xA9 & 0xC0 gives 0x80.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back a whole character, so a cut never splits one. In "aé", three bytes long, position 3
// goes to 1.
std::size_t previous_boundary(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && is_continuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

ImFont* default_font() {
  // ImGui::GetIO must not be called without a current context.
  if (ImGui::GetCurrentContext() == nullptr) return nullptr;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  return atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

}  // namespace

void FontBook::add_face(std::string family, float baked_pixels, ImFont* font) {
  faces_.push_back({std::move(family), baked_pixels, font});
}

bool FontBook::has_family(std::string_view family) const {
  for (const Face& face : faces_) {
    if (face.family == family) return true;
  }
  return false;
}

ResolvedFont FontBook::resolve(const FontId& font) const {
  // A size that is NaN, infinite, zero or negative becomes 14.
  const float size = std::isfinite(font.size) && font.size > 0 ? font.size : 14.0f;
  const float wanted = size * pixels_per_point_;
  // With faces baked at 16, 24 and 32 pixels, a wanted size of 20 picks 24 and one of 40 picks 32.
  // On equal sizes the face added first stays.
  auto pick = [&](std::string_view family) -> ImFont* {
    const Face* best = nullptr;
    for (const Face& face : faces_) {
      if (face.family != family) continue;
      // The smallest face at least as large as wanted; else the largest one.
      if (best == nullptr) {
        best = &face;
      } else if (face.baked_pixels >= wanted) {
        if (best->baked_pixels < wanted || face.baked_pixels < best->baked_pixels) best = &face;
      } else if (best->baked_pixels < wanted && face.baked_pixels > best->baked_pixels) {
        best = &face;
      }
    }
    return best ? best->font : nullptr;
  };
  ImFont* chosen = pick(font.family);
  if (chosen == nullptr) chosen = pick(font_family::proportional);
  if (chosen == nullptr) chosen = fallback_ ? fallback_ : default_font();
  // The font may still be null when no fallback exists. The size stays in points; pixels only
  // served to choose the face.
  return {chosen, size};
}

float FontBook::row_height(const FontId& font) const { return resolve(font).size; }

std::vector<char32_t> FontBook::take_missing() { return std::exchange(missing_, {}); }

void FontBook::note_missing(const ImFont* font, std::string_view text) const {
  const char* s = text.data();
  const char* const end = s + text.size();
  while (s < end) {
    // Plain ASCII is always baked; only longer sequences can be missing.
    if (static_cast<unsigned char>(*s) < 0x80) {
      ++s;
      continue;
    }
    unsigned int c = 0;
    s += ImTextCharFromUtf8(&c, s, end);
    if (font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) continue;
    // Each missing character is listed once, however often it is measured before the list is
    // taken.
    if (std::find(missing_.begin(), missing_.end(), char32_t(c)) == missing_.end()) missing_.push_back(char32_t(c));
  }
}

float FontBook::text_width(const FontId& font, std::string_view text) const {
  const ResolvedFont resolved = resolve(font);
  if (resolved.font == nullptr || text.empty()) return 0.0f;
  note_missing(resolved.font, text);
  return resolved.font->CalcTextSizeA(resolved.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

Galley FontBook::layout_single_line(std::string_view text, const FontId& font) const {
  Galley galley;
  galley.text = std::string(text);
  galley.font = font;
  galley.row_height = row_height(font);
  // Line breaks are drawn as they are; one row per line keeps the measure honest.
  std::size_t begin = 0;
  float widest = 0.0f;
  // Runs at least once, so empty text still has one row. "a\n" gives two, bytes 0 to 1 and an
  // empty one at 2.
  while (true) {
    const std::size_t end = text.find('\n', begin);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    const float width = text_width(font, text.substr(begin, stop - begin));
    galley.rows.push_back({begin, stop, width});
    widest = nan_max(widest, width);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  galley.size = {widest, galley.row_height * float(galley.rows.size())};
  return galley;
}

Galley FontBook::layout_wrapped(std::string_view text, const FontId& font, float wrap_width) const {
  const ResolvedFont resolved = resolve(font);
  // The negated comparison also sends a NaN width to the unwrapped layout.
  if (resolved.font == nullptr || !(wrap_width > 0.0f) || !std::isfinite(wrap_width)) {
    return layout_single_line(text, font);
  }
  Galley galley;
  galley.text = std::string(text);
  galley.font = font;
  galley.row_height = resolved.size;
  note_missing(resolved.font, text);
  // Points into the galley's copy, so the offsets stored in the rows fit galley.text.
  const char* const base = galley.text.data();
  const char* const end = base + galley.text.size();
  const char* s = base;
  float widest = 0.0f;
  while (s < end) {
    const char* line_end = static_cast<const char*>(std::memchr(s, '\n', std::size_t(end - s)));
    if (line_end == nullptr) line_end = end;
    const char* wrap = resolved.font->CalcWordWrapPositionA(resolved.size / resolved.font->FontSize, s, line_end, wrap_width);
    // When not even one character fits, ImGui may return the start itself. Moving on a byte, then
    // to the end of that character, keeps the loop from hanging.
    if (wrap <= s) wrap = s + 1;
    while (wrap < line_end && is_continuation(static_cast<unsigned char>(*wrap))) ++wrap;
    const char* row_end = wrap;
    while (row_end > s && (row_end[-1] == ' ')) --row_end;
    const float width = resolved.font->CalcTextSizeA(resolved.size, FLT_MAX, 0.0f, s, row_end).x;
    galley.rows.push_back({std::size_t(s - base), std::size_t(row_end - base), width});
    widest = nan_max(widest, width);
    // Spaces at the break belong to neither row, so the next row starts at a word.
    s = wrap;
    while (s < line_end && *s == ' ') ++s;
    if (s == line_end && line_end < end) ++s;
  }
  // Empty text never enters the loop but still takes up the height of one row.
  if (galley.rows.empty()) galley.rows.push_back({0, 0, 0.0f});
  galley.size = {widest, galley.row_height * float(galley.rows.size())};
  return galley;
}

std::string FontBook::elide_single_line(std::string_view text, const FontId& font, float max_width) const {
  if (text_width(font, text) <= max_width) return std::string(text);
  std::size_t cut = text.size();
  while (cut > 0) {
    // Drops one character from the end per round and measures again with the ellipsis. Trailing
    // spaces go too, so no gap stands before it.
    cut = previous_boundary(text, cut);
    std::string candidate(text.substr(0, cut));
    while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
    candidate += ellipsis;
    if (text_width(font, candidate) <= max_width) return candidate;
  }
  // The bare ellipsis is returned even if it is wider than max_width.
  return std::string(ellipsis);
}

}  // namespace korvane::orvex
