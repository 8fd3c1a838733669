#pragma once
// Where the camera pictures become GPU textures. The window runner implements it with the
// GUI toolkit; the camera manager only asks for these two steps, always on the UI thread.
#include <cstdint>
#include <span>
#include <string_view>

namespace korvane::system {

using TextureId = std::uint64_t;

class CameraTextures {
 public:
  virtual ~CameraTextures() = default;

  // Uploads a 640x360 RGB24 picture (rows top to bottom, opaque) into the texture `existing`
  // in place, or, when it is 0, into a new texture called `name` (linear filtering, clamped
  // edges, no mipmaps). Returns the texture's id.
  virtual TextureId upload_rgb(TextureId existing, std::string_view name, std::uint32_t width, std::uint32_t height,
                               std::span<const std::uint8_t> rgb) = 0;

  // Frees a texture made by upload_rgb.
  virtual void release(TextureId texture) = 0;
};

}  // namespace korvane::system
