/*
 * Splits the document's characters among the source fonts, then turns each font that received some
 * into an embeddable subset with codes, widths and metrics. Each source is parsed before
 * characters are assigned, so an unreadable one fails the call even if no character needs it.
 * Entries get their code and width first; the embedding step then fills in the CIDs, so it relies
 * on those entries already being there. An error at any step ends the call without a partial list.
 */
#include "report/font/prepare_fonts.hpp"

#include <cmath>
#include <optional>
#include <set>

#include "fonts/embedded_fonts.hpp"
#include "report/font/cff_charset.hpp"
#include "report/font/font_face.hpp"
#include "report/font/subset.hpp"

namespace korvane::pdf::report::font {
namespace {

// Codes are 16-bit and start at 1, which leaves 65535 of them per font; 0 is given to no
// character.
constexpr std::size_t kMaxCodes = 65535;

// The characters that one source won, in input order. A character's index plus one becomes its
// code, so the order must not change between filling and embedding.
struct Assignment {
  std::vector<char32_t> characters;
  std::vector<std::uint16_t> source_glyphs;  // parallel to characters
};

// Fills the program, CFF flag, name and metrics of a font whose glyph entries exist, and
// turns the entries' source glyph ids into the CIDs of the embedded program.
PdfResult<ReportFont> embed(const FontSource& source, const FontFace& face, const Assignment& assigned,
                            ReportFont font) {
  // Two characters may share a source glyph; the set merges them, and both entries later receive
  // the same CID while keeping their own codes.
  const std::set<std::uint16_t> glyphs(assigned.source_glyphs.begin(), assigned.source_glyphs.end());
  const auto subset = subset_glyphs(source.data, source.face_index, glyphs);
  if (!subset) return PdfCoreError::unsupported("could not subset bundled report font");

  std::map<std::uint16_t, std::uint16_t> cid_of_source;
  // Without a "CFF " table the face is handled as TrueType: the whole subset file is embedded and
  // the subset's glyph id serves as the CID.
  if (face.table(table_tag("CFF ")).empty()) {
    font.program = subset->file;
    font.is_cff = false;
    cid_of_source = subset->new_glyph;
  } else {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(subset->file.data()),
                                 subset->file.size());
    // The bare CFF table has to come from the subset file, not the source, so the new file is
    // parsed again as a font of its own.
    const auto subset_face = FontFace::parse(bytes, 0);
    if (!subset_face) return PdfCoreError::unsupported("invalid bundled report font");
    const auto cff = subset_face->table(table_tag("CFF "));
    if (cff.empty()) return PdfCoreError::missing_structure("subset CFF program");
    const auto cids = cff_glyph_cids(cff);
    if (!cids) return PdfCoreError::unsupported("invalid bundled report font");
    for (const auto& [old_id, new_id] : subset->new_glyph) {
      // The CID list is indexed by subset glyph id. If source glyph 812 became subset glyph 2 and
      // cids[2] is 812, the map gets 812 -> 812, not 812 -> 2.
      if (new_id >= cids->size()) return PdfCoreError::unsupported("invalid bundled report font");
      cid_of_source[old_id] = (*cids)[new_id];
    }
    font.program.assign(reinterpret_cast<const char*>(cff.data()), cff.size());
    font.is_cff = true;
  }
  for (std::size_t i = 0; i < assigned.characters.size(); ++i) {
    // The lookup with at() finds each id, because subset_glyphs either maps all requested glyphs
    // or fails.
    font.glyphs[assigned.characters[i]].glyph = cid_of_source.at(assigned.source_glyphs[i]);
  }

  // Font units become 1/1000 em: at 2048 units per em, 1024 units give 500.
  const float scale = 1000.0f / static_cast<float>(face.units_per_em());
  const auto box = face.bounding_box();
  for (std::size_t i = 0; i < 4; ++i) font.bbox[i] = static_cast<float>(box[i]) * scale;
  font.base_font = subset_tag_letters(subset_hash(assigned.characters)) + "+" + std::string(source.font_name);
  font.ascent = static_cast<float>(face.ascender()) * scale;
  font.descent = static_cast<float>(face.descender()) * scale;
  font.cap_height = static_cast<float>(face.cap_height()) * scale;
  return font;
}

}  // namespace

std::vector<FontSource> report_font_sources() {
  return {
      FontSource{"Latin", "Inter", fonts::inter_variable(), 0},
      FontSource{"CJK", "NotoSansCJKsc-Regular", fonts::noto_sans_cjk(), fonts::kNotoSansCjkScFace},
  };
}

PdfResult<std::vector<ReportFont>> prepare_fonts(std::span<const char32_t> characters,
                                                 std::span<const FontSource> sources) {
  std::vector<FontFace> faces;
  for (const auto& source : sources) {
    auto face = FontFace::parse(source.data, source.face_index);
    if (!face) return PdfCoreError::unsupported("invalid bundled report font");
    faces.push_back(std::move(*face));
  }

  std::vector<Assignment> assigned(sources.size());
  for (const char32_t c : characters) {
    bool found = false;
    for (std::size_t f = 0; f < faces.size() && !found; ++f) {
      // Glyph 0 is .notdef, so it counts as "not in this font" and the next source is tried.
      if (const std::uint16_t glyph = faces[f].glyph_for(c); glyph != 0) {
        assigned[f].characters.push_back(c);
        assigned[f].source_glyphs.push_back(glyph);
        found = true;
      }
    }
    if (!found) return PdfCoreError::missing_glyph(c);
  }

  std::vector<ReportFont> fonts;
  for (std::size_t f = 0; f < sources.size(); ++f) {
    // Fonts without characters are left out, so the result can be shorter than the sources, and is
    // empty for empty input.
    if (assigned[f].characters.empty()) continue;
    const float scale = 1000.0f / static_cast<float>(faces[f].units_per_em());
    ReportFont font;
    font.resource_name = sources[f].resource_name;
    for (std::size_t n = 0; n < assigned[f].characters.size(); ++n) {
      // Checked before the cast to 16 bits, where code 65536 would wrap to 0.
      if (n + 1 > kMaxCodes) return PdfCoreError::unsupported("too many distinct report characters");
      const float advance = static_cast<float>(faces[f].advance(assigned[f].source_glyphs[n])) * scale;
      // An advance of 1229 at 2048 units per em is about 600.1 and is stored as 600. The CID stays
      // 0 until embed() sets it.
      font.glyphs[assigned[f].characters[n]] =
          GlyphEntry{std::lround(advance), static_cast<std::uint16_t>(n + 1), 0};
    }
    auto embedded = embed(sources[f], faces[f], assigned[f], std::move(font));
    if (!embedded.ok()) return embedded.error();
    fonts.push_back(std::move(*embedded));
  }
  return fonts;
}

PdfResult<std::vector<ReportFont>> prepare_fonts(std::span<const char32_t> characters) {
  // The returned fonts keep resource_name as a view. Here it points at string literals, so it
  // stays valid after this vector is gone.
  const auto sources = report_font_sources();
  return prepare_fonts(characters, sources);
}

}  // namespace korvane::pdf::report::font
