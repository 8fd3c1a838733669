/*
 * Parses one face of a font file and answers lookups from its tables. Parsing finds the table
 * directory, records each table as a span into the file, checks the tables that measuring needs,
 * and keeps the Unicode character map subtables it can read. Character lookups then try those
 * subtables in order, while advances and vertical metrics are read from the tables on demand. The
 * file bytes must outlive the face, since the spans point into them.
 */
#include "report/font/font_face.hpp"

namespace korvane::pdf::report::font {
namespace {

// Bounds-checked big-endian reads; a read past the end gives 0, and callers check `has`
// where a missing field must not pass for a zero.
struct Bytes {
  std::span<const std::uint8_t> s;

  bool has(std::size_t offset, std::size_t count) const {
    return offset <= s.size() && count <= s.size() - offset;
  }
  std::uint16_t u16(std::size_t o) const {
    return has(o, 2) ? static_cast<std::uint16_t>((s[o] << 8) | s[o + 1]) : 0;
  }
  std::int16_t i16(std::size_t o) const { return static_cast<std::int16_t>(u16(o)); }
  std::uint32_t u32(std::size_t o) const {
    return has(o, 4) ? (std::uint32_t(s[o]) << 24) | (std::uint32_t(s[o + 1]) << 16) |
                           (std::uint32_t(s[o + 2]) << 8) | s[o + 3]
                     : 0;
  }
  std::span<const std::uint8_t> slice(std::size_t o, std::size_t n) const {
    return has(o, n) ? s.subspan(o, n) : std::span<const std::uint8_t>{};
  }
};

// The glyph ids are single bytes, one per code below 256, after a 6-byte header.
std::uint16_t lookup_format0(Bytes t, char32_t c) {
  return c < 256 ? (t.has(6 + c, 1) ? t.s[6 + c] : 0) : 0;
}

// Format 4 splits the 16-bit range into segments sorted by end code, held as four parallel arrays:
// end codes, start codes, deltas and range offsets. A character in a gap between segments gives 0.
std::uint16_t lookup_format4(Bytes t, char32_t c) {
  if (c > 0xFFFF) return 0;
  const std::size_t seg_count = t.u16(6) / 2;
  // The start codes begin two bytes after the last end code, because a padding field lies between
  // them; hence 16 and not 14.
  const std::size_t ends = 14, starts = 16 + 2 * seg_count, deltas = starts + 2 * seg_count,
                    range_offsets = deltas + 2 * seg_count;
  if (!t.has(range_offsets, 2 * seg_count)) return 0;
  std::size_t lo = 0, hi = seg_count;
  while (lo < hi) {  // first segment whose end code is >= c
    const std::size_t mid = (lo + hi) / 2;
    if (t.u16(ends + 2 * mid) < c) lo = mid + 1; else hi = mid;
  }
  if (lo == seg_count) return 0;
  const std::uint16_t start = t.u16(starts + 2 * lo);
  if (start > c) return 0;
  const std::uint16_t delta = t.u16(deltas + 2 * lo);
  const std::uint16_t range_offset = t.u16(range_offsets + 2 * lo);
  // The sum is meant to wrap at 16 bits: 0x41 with a delta of 0xFFE0 gives glyph 0x21.
  if (range_offset == 0) return static_cast<std::uint16_t>(c + delta);
  // The range offset counts from its own position in the array, so that position is part of the
  // address.
  const std::size_t at = range_offsets + 2 * lo + range_offset + 2 * (c - start);
  const std::uint16_t glyph = t.u16(at);
  // A stored 0 means no glyph and must not have the delta added, or it would turn into a real
  // glyph id.
  return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
}

std::uint16_t lookup_format6(Bytes t, char32_t c) {
  const std::uint16_t first = t.u16(6), count = t.u16(8);
  if (c < first || c - first >= count) return 0;
  return t.u16(10 + 2 * (c - first));
}

// Formats 12 and 13 share a layout of sorted 12-byte groups: first code, last code, glyph. In
// format 12 the glyph rises with the character, so a group from 0x100 with glyph 40 maps 0x102 to
// 42; in format 13 the whole group shares one glyph.
std::uint16_t lookup_groups(Bytes t, char32_t c, bool same_glyph_for_range) {
  const std::size_t groups = t.u32(12);
  if (!t.has(16, groups * 12)) return 0;
  std::size_t lo = 0, hi = groups;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (t.u32(16 + 12 * mid + 4) < c) lo = mid + 1; else hi = mid;
  }
  if (lo == groups) return 0;
  const std::size_t g = 16 + 12 * lo;
  const std::uint32_t start = t.u32(g);
  if (start > c) return 0;
  // The 64-bit sum cannot wrap, so a glyph id too large for 16 bits is caught below.
  const std::uint64_t glyph = same_glyph_for_range ? t.u32(g + 8) : std::uint64_t{t.u32(g + 8)} + (c - start);
  return glyph > 0xFFFF ? 0 : static_cast<std::uint16_t>(glyph);
}

bool is_unicode_subtable(std::uint16_t platform, std::uint16_t encoding, std::uint16_t format) {
  if (platform == 0) return true;
  if (platform == 3 && encoding == 1) return true;
  return platform == 3 && encoding == 10 && (format == 12 || format == 13);
}

// The length is a 16-bit field at byte 2 in the older formats and a 32-bit field at byte 4 in
// formats 12 and 13.
std::size_t subtable_length(Bytes t, std::uint16_t format) {
  switch (format) {
    case 0: case 4: case 6: return t.u16(2);
    case 12: case 13: return t.u32(4);
    default: return 0;  // formats that map no single characters (14) or that we do not read
  }
}

}  // namespace

std::optional<FontFace> FontFace::parse(std::span<const std::uint8_t> data, unsigned face_index) {
  const Bytes file{data};
  std::size_t directory = 0;
  // A collection starts with a list of offsets, one per face; a plain font file has only face 0,
  // with its directory at byte 0.
  if (file.u32(0) == table_tag("ttcf")) {
    if (face_index >= file.u32(8) || !file.has(12 + 4 * std::size_t{face_index}, 4)) return std::nullopt;
    directory = file.u32(12 + 4 * face_index);
  } else if (face_index != 0) {
    return std::nullopt;
  }
  const std::uint32_t version = file.u32(directory);
  if (version != 0x00010000 && version != table_tag("OTTO") && version != table_tag("true")) {
    return std::nullopt;
  }
  const std::size_t table_count = file.u16(directory + 4);
  if (!file.has(directory + 12, table_count * 16)) return std::nullopt;

  FontFace face;
  for (std::size_t i = 0; i < table_count; ++i) {
    const std::size_t record = directory + 12 + 16 * i;
    const std::uint32_t offset = file.u32(record + 8), length = file.u32(record + 12);
    // Table offsets count from the start of the file, also inside a collection. One table that
    // runs past the end rejects the whole face.
    if (!file.has(offset, length)) return std::nullopt;
    face.tables_.push_back(Table{file.u32(record), data.subspan(offset, length)});
  }

  const Bytes head{face.table(table_tag("head"))};
  const Bytes hhea{face.table(table_tag("hhea"))};
  const Bytes cmap{face.table(table_tag("cmap"))};
  // These minimum lengths cover each fixed field read from head and hhea below, so a 0 found there
  // is the font's own value.
  if (!head.has(0, 54) || !hhea.has(0, 36) || cmap.s.empty() || face.table(table_tag("hmtx")).empty()) {
    return std::nullopt;
  }
  face.units_per_em_ = head.u16(18);
  if (face.units_per_em_ < 16 || face.units_per_em_ > 16384) return std::nullopt;
  face.bbox_ = {head.i16(36), head.i16(38), head.i16(40), head.i16(42)};
  face.long_metrics_ = hhea.u16(34);

  const std::size_t subtable_count = cmap.u16(2);
  for (std::size_t i = 0; i < subtable_count; ++i) {
    const std::size_t record = 4 + 8 * i;
    if (!cmap.has(record, 8)) return std::nullopt;
    const std::uint32_t offset = cmap.u32(record + 4);
    const Bytes sub{cmap.slice(offset, 2)};
    if (sub.s.empty()) continue;
    const std::uint16_t format = sub.u16(0);
    if (!is_unicode_subtable(cmap.u16(record), cmap.u16(record + 2), format)) continue;
    // The length field lies past the two bytes held in `sub`, so it is read through a view
    // reaching to the end of cmap.
    const std::size_t length = subtable_length(Bytes{cmap.s.subspan(offset)}, format);
    const auto bytes = cmap.slice(offset, length);
    // Empty both for formats given length 0 and for a length that runs past cmap; such a subtable
    // is skipped and the rest still count.
    if (bytes.empty()) continue;
    face.unicode_subtables_.push_back(Subtable{format, bytes});
  }
  return face;
}

std::span<const std::uint8_t> FontFace::table(std::uint32_t tag) const {
  for (const auto& t : tables_) {
    if (t.tag == tag) return t.bytes;
  }
  return {};
}

std::uint16_t FontFace::glyph_for(char32_t character) const {
  for (const auto& sub : unicode_subtables_) {
    const Bytes t{sub.bytes};
    std::uint16_t glyph = 0;
    switch (sub.format) {
      case 0: glyph = lookup_format0(t, character); break;
      case 4: glyph = lookup_format4(t, character); break;
      case 6: glyph = lookup_format6(t, character); break;
      case 12: glyph = lookup_groups(t, character, false); break;
      case 13: glyph = lookup_groups(t, character, true); break;
      default: break;
    }
    if (glyph != 0) return glyph;
  }
  return 0;
}

std::uint16_t FontFace::advance(std::uint16_t glyph) const {
  const Bytes hmtx{table(table_tag("hmtx"))};
  if (long_metrics_ == 0) return 0;
  // Glyphs past the long metrics share the last advance.
  const std::size_t index = glyph < long_metrics_ ? glyph : long_metrics_ - 1u;
  // A long metric is 4 bytes, the advance followed by a side bearing. With 3 long metrics, glyph 7
  // uses index 2 and reads at byte 8.
  return hmtx.u16(4 * index);
}

// The typographic value wins when OS/2 is version 4 or later and sets bit 7 of its selection
// flags. Otherwise the first nonzero value of hhea, typographic and Windows ascent is used. A
// missing OS/2 table reads as zeros and so falls through to hhea.
std::int32_t FontFace::ascender() const {
  const Bytes os2{table(table_tag("OS/2"))};
  const Bytes hhea{table(table_tag("hhea"))};
  const bool use_typo = os2.u16(0) >= 4 && os2.has(0, 64) && (os2.u16(62) & 0x80) != 0;
  if (use_typo) return os2.i16(68);
  if (hhea.i16(4) != 0) return hhea.i16(4);
  if (os2.i16(68) != 0) return os2.i16(68);
  return os2.u16(74);
}

// Follows the same order as `ascender`, so both normally come from the same source. The Windows
// descent is stored as a positive distance below the baseline, hence the sign change.
std::int32_t FontFace::descender() const {
  const Bytes os2{table(table_tag("OS/2"))};
  const Bytes hhea{table(table_tag("hhea"))};
  const bool use_typo = os2.u16(0) >= 4 && os2.has(0, 64) && (os2.u16(62) & 0x80) != 0;
  if (use_typo) return os2.i16(70);
  if (hhea.i16(6) != 0) return hhea.i16(6);
  if (os2.i16(70) != 0) return os2.i16(70);
  return -std::int32_t{os2.u16(76)};
}

// OS/2 has a cap height only from version 2 on; older tables fall back to the ascender.
std::int32_t FontFace::cap_height() const {
  const Bytes os2{table(table_tag("OS/2"))};
  if (os2.u16(0) >= 2 && os2.has(88, 2)) return os2.i16(88);
  return ascender();
}

}  // namespace korvane::pdf::report::font
