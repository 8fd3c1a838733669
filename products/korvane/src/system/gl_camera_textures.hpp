#pragma once
// Camera pictures as OpenGL textures of the window's context, drawn by the toolkit's renderer
// through their GL names. Every call needs the window's GL context to be current (the frame
// update and the window's teardown both have it).
#include <unordered_set>

#include "system/camera_textures.hpp"

namespace korvane::system {

class GlCameraTextures final : public system::CameraTextures {
 public:
  GlCameraTextures() = default;
  GlCameraTextures(const GlCameraTextures&) = delete;
  GlCameraTextures& operator=(const GlCameraTextures&) = delete;
  // Frees what is left, when a GL context is still current.
  ~GlCameraTextures() override;

  system::TextureId upload_rgb(system::TextureId existing, std::string_view name, std::uint32_t width,
                                     std::uint32_t height, std::span<const std::uint8_t> rgb) override;
  void release(system::TextureId texture) override;

 private:
  std::unordered_set<system::TextureId> live_;
};

}  // namespace korvane::system
