#pragma once
// Camera pictures as OpenGL textures that the window's ImGui renderer draws; the texture id
// is the GL texture name. Every call runs on the UI thread with the window's context current.
#include "app/cameras/camera_textures.hpp"

namespace korvane::platform {

class GlCameraTextures final : public app::cameras::CameraTextures {
 public:
  app::cameras::TextureId upload_rgb(app::cameras::TextureId existing, std::string_view name, std::uint32_t width,
                                     std::uint32_t height, std::span<const std::uint8_t> rgb) override;
  void release(app::cameras::TextureId texture) override;
};

}  // namespace korvane::platform
