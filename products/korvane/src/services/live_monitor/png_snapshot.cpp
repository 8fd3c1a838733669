/*
 * Turns an RGB24 picture into PNG bytes in memory with libpng, then puts them on disk in one
 * atomic write. write_png_snapshot makes the parent folder and touches the target path only after
 * encode_png_rgb has succeeded. encode_png_rgb owns the libpng structs and the output vector,
 * while encode makes the drawing calls that may jump out on an error. Both share one Encoder
 * record, through which the callbacks deliver bytes and error text.
 */
#include "services/live_monitor/png_snapshot.hpp"

#include <png.h>

#include <csetjmp>
#include <string>

#include "services/live_monitor/recording.hpp"
#include "backend/atomic_file/atomic_file.hpp"

namespace korvane::services::live_monitor {
namespace {

// libpng reports errors by longjmp: everything it touches lives in this plain record, so no
// C++ object is skipped over.
struct Encoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t>* out = nullptr;
  // A fixed buffer needs no allocation or destructor around the longjmp; longer messages are cut
  // to 255 characters.
  char error[256] = {};
  // Prefix of the error text; encode changes it once the header is written, so a failure names its
  // phase.
  const char* stage = "PNG header: ";
};

// libpng requires that this handler never returns: it saves the message first, then jumps back to
// the setjmp in encode.
void on_error(png_structp png, png_const_charp message) {
  auto* encoder = static_cast<Encoder*>(png_get_error_ptr(png));
  std::snprintf(encoder->error, sizeof encoder->error, "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

// Given to libpng because its default handler would print warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
  encoder->out->insert(encoder->out->end(), data, data + length);
}

// Memory needs no flushing, but a null callback would make libpng use its default, which treats
// the io pointer as a FILE*.
void on_flush(png_structp) {}

// Returns false with `encoder.error` and `encoder.stage` set on failure.
bool encode(Encoder& encoder, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels) {
  // Must come before the libpng calls below: an error in one of them returns here a second time,
  // with a non-zero value.
  if (setjmp(png_jmpbuf(encoder.png)) != 0) return false;
  png_set_write_fn(encoder.png, &encoder, on_write, on_flush);
  png_set_IHDR(encoder.png, encoder.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(encoder.png, encoder.info);
  encoder.stage = "PNG data: ";
  for (std::uint32_t row = 0; row < height; ++row) {
    // For a picture 640 wide, row 2 starts at byte 2 * 640 * 3 = 3840.
    png_write_row(encoder.png, pixels + std::size_t{row} * width * 3);
  }
  png_write_end(encoder.png, nullptr);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_rgb(std::uint32_t width, std::uint32_t height,
                                                 std::span<const std::uint8_t> pixels) {
  // encode reads rows by raw pointer, so the length must match exactly: 640x360 needs 691200
  // bytes.
  if (pixels.size() != std::size_t{width} * height * 3) return fail("PNG data: pixel count does not match the size");
  std::vector<std::uint8_t> bytes;
  Encoder encoder;
  encoder.out = &bytes;
  encoder.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoder, on_error, on_warning);
  if (encoder.png) encoder.info = png_create_info_struct(encoder.png);
  if (!encoder.png || !encoder.info) {
    png_destroy_write_struct(&encoder.png, &encoder.info);
    return fail("PNG header: out of memory");
  }
  const bool encoded = encode(encoder, width, height, pixels.data());
  // Freed before the result is looked at, so success and failure both release the structs.
  png_destroy_write_struct(&encoder.png, &encoder.info);
  if (!encoded) return fail(std::string(encoder.stage) + encoder.error);
  return bytes;
}

Result<std::uint64_t> write_png_snapshot(const std::filesystem::path& path, std::uint32_t width,
                                         std::uint32_t height, std::span<const std::uint8_t> pixels) {
  std::error_code error;
  if (path.has_parent_path() && !path.parent_path().empty()) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return fail("create snapshot dir: " + error.message());
  }
  auto png = encode_png_rgb(width, height, pixels);
  if (!png.ok()) return png.error();
  if (auto written = backend::atomic_file::write(path, std::span<const std::uint8_t>(*png)); !written.ok()) {
    return fail("create PNG " + display_path(path) + ": " + written.error_text());
  }
  // The picture is already written here, so a failed size query gives 0 rather than an error.
  const auto size = std::filesystem::file_size(path, error);
  return error ? std::uint64_t{0} : static_cast<std::uint64_t>(size);
}

}  // namespace korvane::services::live_monitor
