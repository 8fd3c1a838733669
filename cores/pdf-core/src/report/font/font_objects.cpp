/*
 * Turns prepared fonts into the PDF objects that let a viewer draw and extract their text. A
 * two-byte code in a content stream goes through the encoding CMap to a CID, which selects the
 * glyph and its width, and through the ToUnicode CMap back to the character. Objects are added
 * from the inside out, because each one needs the references of those it points to: program,
 * descriptor, CID font, the two CMaps, then the Type0 font on top.
 */
#include "report/font/font_objects.hpp"

#include <cstdio>
#include <map>

namespace korvane::pdf::report::font {
namespace {

using object::Array;
using object::Dictionary;
using object::LiteralString;
using object::Object;
using object::Stream;
using object::name;

// The CMap format allows at most 100 entries per block, so 250 glyphs are written as blocks of
// 100, 100 and 50.
constexpr std::size_t kEntriesPerBlock = 100;

// The mask keeps the result to four digits, which fits the buffer.
std::string hex4(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
  return buffer;
}

// Characters above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
// D83D and whose lower ten bits give DE00.
std::string utf16_units(char32_t c) {
  if (c < 0x10000) return hex4(static_cast<unsigned>(c));
  const unsigned v = static_cast<unsigned>(c) - 0x10000;
  return hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
}

// What differs between the two CMaps besides their entries. `open` and `close` must be the
// matching operators for the entry lines passed along with them.
struct CMapKind {
  const char* ordering;
  const char* name;
  int type;
  const char* open;
  const char* close;
};

// Writes the shared CMap frame and lets `entry_line` format each glyph. The iterator runs on
// across blocks, so each entry is written once; an empty glyph map gives no block. The code space
// declares two-byte codes, as `split_runs` writes them.
template <typename Entry>
std::string cmap_text(const ReportFont& font, const CMapKind& kind, const Entry& entry_line) {
  std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n";
  out += std::string("/CIDSystemInfo << /Registry (Adobe) /Ordering (") + kind.ordering +
         ") /Supplement 0 >> def\n";
  out += std::string("/CMapName /") + kind.name + " def\n";
  out += "/CMapType " + std::to_string(kind.type) + " def\n";
  out += "/WMode 0 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // The glyph map is ordered by character, which is also code order.
  auto it = font.glyphs.begin();
  std::size_t left = font.glyphs.size();
  while (left > 0) {
    const std::size_t count = std::min(left, kEntriesPerBlock);
    out += std::to_string(count) + " " + kind.open + "\n";
    for (std::size_t i = 0; i < count; ++i, ++it) out += entry_line(it->first, it->second) + "\n";
    out += std::string(kind.close) + "\n";
    left -= count;
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

Dictionary identity_system_info() {
  Dictionary info;
  info.set("Registry", LiteralString{"Adobe"});
  info.set("Ordering", LiteralString{"Identity"});
  info.set("Supplement", Object(0));
  return info;
}

}  // namespace

// An entry with code 1 and glyph 36 becomes "<0001> 36", the CID in decimal.
std::string encoding_cmap(const ReportFont& font) {
  return cmap_text(font, CMapKind{"Identity", "Report-Encoding", 1, "begincidchar", "endcidchar"},
                   [](char32_t, const GlyphEntry& e) { return "<" + hex4(e.code) + "> " + std::to_string(e.glyph); });
}

// Code 1 for the letter A becomes "<0001> <0041>".
std::string to_unicode_cmap(const ReportFont& font) {
  return cmap_text(font, CMapKind{"UCS", "Report-Unicode", 2, "beginbfchar", "endbfchar"},
                   [](char32_t c, const GlyphEntry& e) { return "<" + hex4(e.code) + "> <" + utf16_units(c) + ">"; });
}

Array widths_array(const ReportFont& font) {
  // Several characters can share a glyph. Keying by CID keeps one width for each and puts them in
  // ascending order.
  std::map<std::uint16_t, std::int64_t> widths;
  for (const auto& [character, entry] : font.glyphs) widths.emplace(entry.glyph, entry.width);
  Array w;
  for (const auto& [glyph, width] : widths) {
    if (glyph == 0) continue;  // DW covers .notdef
    w.push_back(Object(std::int64_t{glyph}));
    w.push_back(Object(Array{Object(width)}));
  }
  return w;
}

Dictionary write_font_objects(const std::vector<ReportFont>& fonts, object::PdfDocument& document) {
  Dictionary resources;
  for (const auto& font : fonts) {
    Stream program;
    program.dictionary.set("Length1", Object(font.program.size()));
    // A FontFile3 stream must name its kind of program; a TrueType program under FontFile2 has no
    // such entry.
    if (font.is_cff) program.dictionary.set("Subtype", name("CIDFontType0C"));
    program.data = font.program;
    const auto program_ref = document.add(std::move(program));

    Dictionary descriptor;
    descriptor.set("Type", name("FontDescriptor"));
    descriptor.set("FontName", name(font.base_font));
    // Flag value 4 marks the font as symbolic, meaning its glyphs are not limited to the standard
    // Latin set.
    descriptor.set("Flags", Object(4));
    descriptor.set("FontBBox", Object(Array{Object(font.bbox[0]), Object(font.bbox[1]),
                                            Object(font.bbox[2]), Object(font.bbox[3])}));
    descriptor.set("ItalicAngle", Object(0));
    descriptor.set("Ascent", Object(font.ascent));
    descriptor.set("Descent", Object(font.descent));
    descriptor.set("CapHeight", Object(font.cap_height));
    descriptor.set("StemV", Object(80));
    descriptor.set(font.is_cff ? "FontFile3" : "FontFile2", program_ref);
    const auto descriptor_ref = document.add(Object(std::move(descriptor)));

    Dictionary cid_font;
    cid_font.set("Type", name("Font"));
    cid_font.set("Subtype", name(font.is_cff ? "CIDFontType0" : "CIDFontType2"));
    cid_font.set("BaseFont", name(font.base_font));
    cid_font.set("CIDSystemInfo", identity_system_info());
    cid_font.set("FontDescriptor", descriptor_ref);
    cid_font.set("DW", Object(1000));
    cid_font.set("W", widths_array(font));
    // Only a TrueType program needs this map from CID to glyph id, and identity means they are
    // equal. A CFF program is looked up through its own charset.
    if (!font.is_cff) cid_font.set("CIDToGIDMap", name("Identity"));
    const auto cid_font_ref = document.add(Object(std::move(cid_font)));

    Stream encoding;
    encoding.dictionary.set("Type", name("CMap"));
    // Must equal the name that `encoding_cmap` writes inside the stream.
    encoding.dictionary.set("CMapName", name("Report-Encoding"));
    encoding.dictionary.set("CIDSystemInfo", identity_system_info());
    encoding.data = encoding_cmap(font);
    const auto encoding_ref = document.add(std::move(encoding));

    Stream to_unicode;
    to_unicode.data = to_unicode_cmap(font);
    const auto to_unicode_ref = document.add(std::move(to_unicode));

    Dictionary type0;
    type0.set("Type", name("Font"));
    type0.set("Subtype", name("Type0"));
    type0.set("BaseFont", name(font.base_font));
    type0.set("Encoding", encoding_ref);
    type0.set("DescendantFonts", Object(Array{Object(cid_font_ref)}));
    type0.set("ToUnicode", to_unicode_ref);
    // Content streams select the font by this key, the same name `split_runs` puts in each run.
    resources.set(font.resource_name, document.add(Object(std::move(type0))));
  }
  return resources;
}

}  // namespace korvane::pdf::report::font
