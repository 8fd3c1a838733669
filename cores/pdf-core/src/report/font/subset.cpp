/*
 * Cuts a font down to chosen glyphs with HarfBuzz, and derives a six-letter name tag from a list
 * of characters. Subsetting runs from blob to face to plan to new face, and the glyph map is read
 * from the plan before the plan is executed. The HarfBuzz objects sit in unique_ptrs with matching
 * destroy calls, so each early return releases them.
 */
#include "report/font/subset.hpp"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace korvane::pdf::report::font {
namespace {

struct BlobDeleter {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDeleter {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputDeleter {
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
struct PlanDeleter {
  void operator()(hb_subset_plan_t* p) const { hb_subset_plan_destroy(p); }
};

}  // namespace

std::optional<SubsetProgram> subset_glyphs(std::span<const std::uint8_t> data, unsigned face_index,
                                           const std::set<std::uint16_t>& glyphs) {
  // The blob points at the caller's bytes: the source font is not copied.
  std::unique_ptr<hb_blob_t, BlobDeleter> blob(
      hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  std::unique_ptr<hb_face_t, FaceDeleter> face(hb_face_create(blob.get(), face_index));
  std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
  if (!input) return std::nullopt;

  // This set and the one below belong to the input object and must not be destroyed separately.
  hb_set_t* glyph_set = hb_subset_input_glyph_set(input.get());
  for (const std::uint16_t glyph : glyphs) hb_set_add(glyph_set, glyph);
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF"}) hb_set_add(dropped, hb_tag_from_string(tag, 4));

  std::unique_ptr<hb_subset_plan_t, PlanDeleter> plan(
      hb_subset_plan_create_or_fail(face.get(), input.get()));
  if (!plan) return std::nullopt;

  SubsetProgram program;
  const hb_map_t* old_to_new = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
  for (const std::uint16_t glyph : glyphs) {
    const hb_codepoint_t mapped = hb_map_get(old_to_new, glyph);
    // One glyph without a 16-bit id in the subset fails the whole call, so callers can rely on a
    // complete map.
    if (mapped == HB_MAP_VALUE_INVALID || mapped > 0xFFFF) return std::nullopt;
    program.new_glyph[glyph] = static_cast<std::uint16_t>(mapped);
  }

  std::unique_ptr<hb_face_t, FaceDeleter> subset(hb_subset_plan_execute_or_fail(plan.get()));
  if (!subset) return std::nullopt;
  std::unique_ptr<hb_blob_t, BlobDeleter> file(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* bytes = hb_blob_get_data(file.get(), &length);
  if (bytes == nullptr || length == 0) return std::nullopt;
  // Copied with an explicit length, since font data contains zero bytes and the blob is released
  // on return.
  program.file.assign(bytes, length);
  return program;
}

std::uint64_t subset_hash(std::span<const char32_t> characters) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char32_t c : characters) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      // FNV-1a needs the xor before the multiplication; the product wraps modulo 2^64. Character
      // order affects the result.
      hash ^= (static_cast<std::uint32_t>(c) >> shift) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  }
  return hash;
}

std::string subset_tag_letters(std::uint64_t hash) {
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    // For hash 27 the digits are 1, 1, 0, 0, 0, 0, giving "BBAAAA".
    tag.push_back(static_cast<char>('A' + hash % 26));
    hash /= 26;
  }
  return tag;
}

}  // namespace korvane::pdf::report::font
