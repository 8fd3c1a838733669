/*
 * Measures text, breaks it into lines and encodes lines for drawing. All of it rests on one lookup
 * that takes the first font holding a character, so the widths used for wrapping belong to the
 * same glyphs that are later drawn.
 */
#include "report/font/measure.hpp"

#include "report/invariant.hpp"

namespace korvane::pdf::report::font {

// The order of `fonts` is the order of preference. The result points into `fonts`, so it must not
// outlive or survive a change to them.
GlyphLookup lookup_glyph(const std::vector<ReportFont>& fonts, char32_t character) {
  for (const auto& font : fonts) {
    if (const auto it = font.glyphs.find(character); it != font.glyphs.end()) {
      return GlyphLookup{&font, &it->second};
    }
  }
  broken_invariant("all report characters are validated before layout");
}

float character_width(const std::vector<ReportFont>& fonts, char32_t character, float size) {
  // Widths are in thousandths of the font size: 500 at size 12 gives 6.
  return static_cast<float>(lookup_glyph(fonts, character).entry->width) * size / 1000.0f;
}

float text_width(const std::vector<ReportFont>& fonts, std::u32string_view text, float size) {
  float width = 0;
  for (const char32_t c : text) width += character_width(fonts, c, size);
  return width;
}

std::vector<FontRun> split_runs(const std::vector<ReportFont>& fonts, std::u32string_view line) {
  std::vector<FontRun> runs;
  for (const char32_t c : line) {
    const auto [font, entry] = lookup_glyph(fonts, c);
    // A new run starts only where the font changes, so neighbours in the same font share one.
    if (runs.empty() || runs.back().font != font->resource_name) {
      runs.push_back(FontRun{font->resource_name, {}});
    }
    // High byte first, to match the two-byte code space of the CMaps.
    runs.back().bytes.push_back(static_cast<char>(entry->code >> 8));
    runs.back().bytes.push_back(static_cast<char>(entry->code & 0xFF));
  }
  return runs;
}

namespace {

// Drops trailing spaces, so a line of spaces alone becomes empty, and resets the line and width
// for the next one.
void finish_line(std::vector<std::u32string>& lines, std::u32string& line, float& width) {
  const auto end = line.find_last_not_of(U' ');
  lines.push_back(end == std::u32string::npos ? std::u32string() : line.substr(0, end + 1));
  line.clear();
  width = 0;
}

void wrap_paragraph(std::u32string_view paragraph, const std::vector<ReportFont>& fonts, float size,
                    float max_width, std::vector<std::u32string>& lines) {
  std::u32string line;
  float width = 0;
  std::size_t start = 0;
  while (start < paragraph.size()) {
    // A word runs up to and including the next space.
    const auto space = paragraph.find(U' ', start);
    const std::size_t end = space == std::u32string_view::npos ? paragraph.size() : space + 1;
    const std::u32string_view word = paragraph.substr(start, end - start);
    start = end;

    // The word's trailing space counts towards the width tested here.
    if (!line.empty() && width + text_width(fonts, word, size) > max_width) {
      finish_line(lines, line, width);
    }
    for (const char32_t c : word) {
      const float w = character_width(fonts, c, size);
      // Splits a word wider than a whole line. The check for an empty line lets a single character
      // wider than the limit stand alone instead of causing blank lines.
      if (!line.empty() && width + w > max_width) finish_line(lines, line, width);
      line.push_back(c);
      width += w;
    }
  }
  // Runs for an empty paragraph too, which keeps blank lines in the text.
  finish_line(lines, line, width);
}

}  // namespace

std::vector<std::u32string> wrap_text(std::u32string_view text, const std::vector<ReportFont>& fonts,
                                      float size, float max_width) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  while (true) {
    const auto feed = text.find(U'\n', start);
    const std::size_t end = feed == std::u32string_view::npos ? text.size() : feed;
    wrap_paragraph(text.substr(start, end - start), fonts, size, max_width, lines);
    // Leaving only after the last piece is wrapped means a final line feed adds an empty line:
    // "a\n" gives "a" and "".
    if (feed == std::u32string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

}  // namespace korvane::pdf::report::font
