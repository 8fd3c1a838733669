/*
 * Uploads camera pictures into OpenGL textures and deletes them again. The caller keeps the
 * returned id and passes it back for the next picture, so one texture is reused. Both methods
 * fetch the functions of the current context first and do nothing without one.
 */
#include "platform/gl_camera_textures.hpp"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace korvane::platform {
namespace {

QOpenGLFunctions* gl() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context != nullptr ? context->functions() : nullptr;
}

}  // namespace

app::cameras::TextureId GlCameraTextures::upload_rgb(app::cameras::TextureId existing, std::string_view,
                                                     std::uint32_t width, std::uint32_t height,
                                                     std::span<const std::uint8_t> rgb) {
  QOpenGLFunctions* f = gl();
  // OpenGL gets a bare pointer and would read past the end of a short buffer. The product is
  // computed in size_t: 1920 by 1080 needs 6,220,800 bytes. On refusal the caller keeps its old id
  // and picture.
  if (f == nullptr || rgb.size() < std::size_t{width} * height * 3) return existing;
  GLuint texture = static_cast<GLuint>(existing);
  // Id 0 means no texture yet. Filters and wrapping belong to the texture object, so setting them
  // once at creation is enough; the default minifying filter would need mipmaps, which are not
  // made here.
  if (texture == 0) {
    f->glGenTextures(1, &texture);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    f->glBindTexture(GL_TEXTURE_2D, texture);
  }
  // RGB24 rows are not 4-byte aligned for every width.
  f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Specifies the whole image again, so a picture of another size can go into the same texture
  // name.
  f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGB,
                  GL_UNSIGNED_BYTE, rgb.data());
  // The alignment is context state; 4 is OpenGL's default, which other uploads in this context may
  // rely on.
  f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return texture;
}

void GlCameraTextures::release(app::cameras::TextureId texture) {
  QOpenGLFunctions* f = gl();
  if (f == nullptr || texture == 0) return;
  const GLuint name = static_cast<GLuint>(texture);
  f->glDeleteTextures(1, &name);
}

}  // namespace korvane::platform
