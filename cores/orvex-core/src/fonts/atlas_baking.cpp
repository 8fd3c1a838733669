/*
 * Builds the font atlas on a worker thread that the constructor starts; take() waits for it and
 * hands over the atlas with its fonts, or the error.
 */
#include "fonts/atlas_baking.hpp"

#include <optional>
#include <utility>

namespace korvane::orvex::fonts {

void ImGuiAtlasDeleter::operator()(ImFontAtlas* atlas) const { IM_DELETE(atlas); }

struct AtlasBaking::Work {
  FontAtlasOptions options;
  OwnedAtlas atlas;
  std::optional<Result<UiFonts>> fonts;
};

// The worker captures the heap address of Work, not this, so moving the object mid-build leaves
// its pointer valid.
AtlasBaking::AtlasBaking(FontAtlasOptions options)
    : screen_scale_(options.screen_scale),
      work_(std::make_unique<Work>(Work{std::move(options), OwnedAtlas(IM_NEW(ImFontAtlas)()), std::nullopt})),
      worker_([work = work_.get()] { work->fonts = build_font_atlas(*work->atlas, work->options); }) {}

AtlasBaking::AtlasBaking(AtlasBaking&&) noexcept = default;

AtlasBaking::~AtlasBaking() = default;

Result<BakedAtlas> AtlasBaking::take() {
  if (worker_.joinable()) worker_.join();
  // Once a call has moved work_ out, later calls fail here.
  if (work_ == nullptr || !work_->fonts) return fail("the UI fonts could not be read into the font atlas");
  const std::unique_ptr<Work> work = std::move(work_);
  if (!work->fonts->ok()) return work->fonts->error();
  return BakedAtlas{std::move(work->atlas), std::move(*work->fonts).value()};
}

}  // namespace korvane::orvex::fonts
