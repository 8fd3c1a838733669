#pragma once

// A small software rasteriser for ImGui draw data, so that icon sheets can be rendered and
// looked at without a GPU: triangles with per-vertex colour and the font texture, blended
// over the image as ImGui's OpenGL renderer blends them (source alpha, one minus source alpha).

#include <imgui.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korvane::orvex::testing {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // straight RGBA, row by row

  RgbaImage(int w, int h, ImU32 fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      for (int c = 0; c < 4; ++c) pixels[i + c] = static_cast<std::uint8_t>(fill >> (8 * c));
    }
  }
  const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
  std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The font atlas as the renderer would upload it (RGBA32, white with alpha coverage).
struct Texture {
  const unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;

  float alpha_at(ImVec2 uv) const {
    if (pixels == nullptr) return 1;
    const int x = std::clamp(static_cast<int>(uv.x * width), 0, width - 1);
    const int y = std::clamp(static_cast<int>(uv.y * height), 0, height - 1);
    return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] / 255.0f;
  }
};

namespace raster_detail {

inline float edge(ImVec2 a, ImVec2 b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Top-left fill rule, so that triangles sharing an edge cover each pixel once.
inline bool owns_edge(ImVec2 a, ImVec2 b, bool clockwise) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const bool top = dy == 0 && (clockwise ? dx > 0 : dx < 0);
  const bool left = clockwise ? dy < 0 : dy > 0;
  return top || left;
}

inline void blend(std::uint8_t* dst, const float rgba[4]) {
  const float a = std::clamp(rgba[3], 0.0f, 1.0f);
  for (int c = 0; c < 3; ++c) {
    const float v = std::clamp(rgba[c], 0.0f, 1.0f) * 255.0f * a + dst[c] * (1 - a);
    dst[c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
  }
  const float da = a * 255.0f + dst[3] * (1 - a);
  dst[3] = static_cast<std::uint8_t>(std::lround(std::clamp(da, 0.0f, 255.0f)));
}

inline void unpack(ImU32 c, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = ((c >> (8 * i)) & 0xFF) / 255.0f;
}

inline void triangle(RgbaImage& img, const Texture& tex, const ImDrawVert& v0, const ImDrawVert& v1,
                     const ImDrawVert& v2, const ImVec4& clip) {
  const float area = edge(v0.pos, v1.pos, v2.pos.x, v2.pos.y);
  if (area == 0 || !std::isfinite(area)) return;
  const bool clockwise = area > 0;  // y grows downward
  const float x0 = std::max({clip.x, 0.0f, std::min({v0.pos.x, v1.pos.x, v2.pos.x})});
  const float y0 = std::max({clip.y, 0.0f, std::min({v0.pos.y, v1.pos.y, v2.pos.y})});
  const float x1 = std::min({clip.z, static_cast<float>(img.width), std::max({v0.pos.x, v1.pos.x, v2.pos.x})});
  const float y1 = std::min({clip.w, static_cast<float>(img.height), std::max({v0.pos.y, v1.pos.y, v2.pos.y})});
  float c0[4], c1[4], c2[4];
  unpack(v0.col, c0), unpack(v1.col, c1), unpack(v2.col, c2);
  const bool own0 = owns_edge(v1.pos, v2.pos, clockwise);
  const bool own1 = owns_edge(v2.pos, v0.pos, clockwise);
  const bool own2 = owns_edge(v0.pos, v1.pos, clockwise);
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      float w0 = edge(v1.pos, v2.pos, px, py), w1 = edge(v2.pos, v0.pos, px, py), w2 = edge(v0.pos, v1.pos, px, py);
      if (!clockwise) w0 = -w0, w1 = -w1, w2 = -w2;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2)) continue;
      const float sum = w0 + w1 + w2;
      const float b0 = w0 / sum, b1 = w1 / sum, b2 = w2 / sum;
      const ImVec2 uv{b0 * v0.uv.x + b1 * v1.uv.x + b2 * v2.uv.x, b0 * v0.uv.y + b1 * v1.uv.y + b2 * v2.uv.y};
      float rgba[4];
      for (int c = 0; c < 4; ++c) rgba[c] = b0 * c0[c] + b1 * c1[c] + b2 * c2[c];
      rgba[3] *= tex.alpha_at(uv);
      blend(img.at(x, y), rgba);
    }
  }
}

}  // namespace raster_detail

// Draws every command list of `data` into `img`, honouring each command's clip rectangle.
inline void rasterise(const ImDrawData& data, const Texture& tex, RgbaImage& img) {
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const ImDrawIdx* idx = &list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
        const ImDrawVert* vtx = &list.VtxBuffer[static_cast<int>(cmd.VtxOffset)];
        raster_detail::triangle(img, tex, vtx[idx[0]], vtx[idx[1]], vtx[idx[2]], cmd.ClipRect);
      }
    }
  }
}

// Writes `img` as an 8-bit RGBA PNG; false when the file cannot be written.
inline bool write_png(const RgbaImage& img, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y) png_write_row(png, const_cast<std::uint8_t*>(img.at(0, y)));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace korvane::orvex::testing
