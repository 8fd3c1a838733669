/*
 * Uploads RGB pictures into OpenGL textures and keeps the names it created in live_, which decides
 * whether an id is updated, released or ignored. A first upload creates a texture and returns its
 * name; passing that name back updates the same texture.
 */
#include "system/gl_camera_textures.hpp"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace korvane::system {

using system::TextureId;

namespace {

QOpenGLFunctions* current_gl() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context != nullptr ? context->functions() : nullptr;
}

}  // namespace

GlCameraTextures::~GlCameraTextures() {
  QOpenGLFunctions* gl = current_gl();
  if (gl == nullptr) return;
  for (const TextureId texture : live_) {
    const auto name = GLuint(texture);
    gl->glDeleteTextures(1, &name);
  }
}

TextureId GlCameraTextures::upload_rgb(TextureId existing, std::string_view, std::uint32_t width, std::uint32_t height,
                                       std::span<const std::uint8_t> rgb) {
  QOpenGLFunctions* gl = current_gl();
  // Three bytes per pixel: 640 x 480 needs 921600. The cast widens the product before it can wrap
  // at 32 bits. On a refusal the old picture stays.
  if (gl == nullptr || rgb.size() < std::size_t(width) * height * 3) return existing;
  // Rows are packed without padding. With the default alignment of 4, a row 5 pixels wide (15
  // bytes) would be read as 16 and the picture would slant.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (existing != 0 && live_.contains(existing)) {
    gl->glBindTexture(GL_TEXTURE_2D, GLuint(existing));
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return existing;
  }
  GLuint name = 0;
  gl->glGenTextures(1, &name);
  gl->glBindTexture(GL_TEXTURE_2D, name);
  // The default minifying filter expects mipmaps; with just level 0 supplied, the texture would be
  // incomplete.
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, GLsizei(width), GLsizei(height), 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  live_.insert(name);
  return name;
}

void GlCameraTextures::release(TextureId texture) {
  // An unknown or already released id stops here.
  if (live_.erase(texture) == 0) return;
  if (QOpenGLFunctions* gl = current_gl()) {
    const auto name = GLuint(texture);
    gl->glDeleteTextures(1, &name);
  }
}

}  // namespace korvane::system
