#pragma once
// The UI's font atlas baked on a worker thread while the UI thread does other work (opening the
// window and its OpenGL context, which need no fonts), into an atlas of its own that `install`
// then hands to the toolkit's ImGui context.
//
// ImGui counts every allocation in its current context, unguarded: while the worker bakes, the
// UI thread must neither call ImGui nor switch its current context. `take` (and `install`, which
// takes) waits for the worker, after which both may again.
#include <imgui.h>

#include <memory>
#include <thread>

#include "common/result.hpp"
#include "fonts/font_atlas.hpp"

namespace korvane::orvex::fonts {

// An atlas made by ImGui's allocator, so that an ImGui context can own it and free it.
struct ImGuiAtlasDeleter {
  void operator()(ImFontAtlas* atlas) const;
};
using OwnedAtlas = std::unique_ptr<ImFontAtlas, ImGuiAtlasDeleter>;

struct BakedAtlas {
  OwnedAtlas atlas;
  UiFonts fonts;
};

class AtlasBaking {
 public:
  // Starts the worker. The catalogs and fixed texts of `options` must outlive the atlas.
  explicit AtlasBaking(FontAtlasOptions options);
  AtlasBaking(AtlasBaking&&) noexcept;
  AtlasBaking& operator=(AtlasBaking&&) = delete;
  ~AtlasBaking();  // joins the worker, which is declared last so that it goes first

  // The screen scale it bakes for: a window on a screen of another scale needs another atlas.
  float screen_scale() const { return screen_scale_; }
  // Waits for the worker and hands over what it built; once only.
  Result<BakedAtlas> take();

 private:
  struct Work;
  float screen_scale_ = 1.0f;
  std::unique_ptr<Work> work_;
  std::jthread worker_;
};

}  // namespace korvane::orvex::fonts
