// Rendered reports checked by independent readers: qpdf for structure, poppler for the
// document information, fonts, text extraction and drawing, FreeType for the reference look
// of the CJK glyphs.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "report/code_points.hpp"
#include "report/report_document.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::pdf::report {
namespace {

using korvane::testing::ProcessRun;
using korvane::testing::StandardError;

// Runs a checking tool (qpdf, poppler) with its messages in its output.
ProcessRun run_tool(std::vector<std::string> argv) {
  // Warnings end up in the same string as the result, for example next to the text from pdftotext.
  // The tests therefore search for parts of the output instead of comparing all of it.
  return korvane::testing::run_process(std::move(argv), {.standard_error = StandardError::merge});
}

// A file in a temporary folder of its own.
class TempFile {
 public:
  explicit TempFile(const std::string& name) : path_((folder_ / name).string()) {}
  const std::string& path() const { return path_; }
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before a
  // tool opens the file.
  void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // Must stay above path_: members are initialised in the order of their declaration, and path_ is
  // built from folder_.
  korvane::testing::TempFolder folder_{"korvane-pdf"};
  std::string path_;
};

// Uses up the document. A failed render is recorded as a test failure and returns an empty string
// without writing a file, so the tool run that follows fails as well.
std::string render_to(const TempFile& file, ReportDocument doc) {
  auto pdf = std::move(doc).render();
  EXPECT_TRUE(pdf.ok()) << (pdf.ok() ? "" : pdf.error_text());
  if (!pdf.ok()) return {};
  file.write(*pdf);
  return *pdf;
}

// Mixes Latin and Chinese text so that both fonts are needed. At 20.5 points for a one-line row,
// the 120 table rows need 2460 points, more than three pages of 746.
ReportDocument sample_document() {
  ReportDocument doc("Camera report \xE2\x80\x94 front door");
  doc.heading("Verdict", 1);
  // The literal is split before "d" because a hex escape takes in every hex digit that follows;
  // "\x87d" would be read as one escape.
  doc.paragraph("Abc\xE4\xB8\xAD\xE6\x96\x87" "d");
  doc.key_values({{"Source", "rtsp://192.0.2.10/stream1"}, {"Loss", "0.25 %"}});
  doc.heading("Streams", 2);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 120; ++i) rows.push_back({std::to_string(i), "H.264", "1920\xC3\x97" "1080 \xC2\xB7 30 fps"});
  doc.table({"#", "Codec", "Video"}, rows);
  return doc;
}

TEST(PdfTools, QpdfFindsAValidFileWithAnXrefStreamAndNoObjectStreams) {
  const TempFile file("check.pdf");
  const std::string pdf = render_to(file, sample_document());
  EXPECT_EQ(pdf.rfind("%PDF-1.5", 0), 0u);
  const auto check = run_tool({"qpdf", "--check", file.path()});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;

  const auto xref = run_tool({"qpdf", "--show-xref", file.path()});
  EXPECT_EQ(xref.status, 0);
  EXPECT_NE(xref.output.find("uncompressed"), std::string::npos);
  // The word "uncompressed" contains "compressed", so the search includes "; stream", which qpdf
  // prints only for objects kept inside an object stream.
  EXPECT_EQ(xref.output.find("compressed; stream"), std::string::npos) << xref.output;  // no object streams
  EXPECT_NE(pdf.find("/Type /XRef"), std::string::npos);
  EXPECT_EQ(pdf.find("/ObjStm"), std::string::npos);
  EXPECT_EQ(pdf.find("\nxref\n"), std::string::npos);
  EXPECT_EQ(pdf.find("trailer"), std::string::npos);
}

TEST(PdfTools, PdfinfoShowsTheThreeInfoEntriesA4PagesAndNoDates) {
  const TempFile file("info.pdf");
  render_to(file, sample_document());
  const auto info = run_tool({"pdfinfo", file.path()});
  ASSERT_EQ(info.status, 0) << info.output;
  EXPECT_TRUE(std::regex_search(info.output, std::regex("Title: +Camera report \xE2\x80\x94 front door\n"))) << info.output;
  EXPECT_TRUE(std::regex_search(info.output, std::regex("Creator: +pdf-core\n")));
  EXPECT_TRUE(std::regex_search(info.output, std::regex("Producer: +pdf-core report builder\n")));
  EXPECT_TRUE(std::regex_search(info.output, std::regex("Page size: +595 x 842 pts \\(A4\\)")));
  // One digit followed directly by the line feed limits the report to between 2 and 9 pages, so a
  // table that did not break across pages would fail.
  EXPECT_TRUE(std::regex_search(info.output, std::regex("Pages: +[2-9]\n"))) << info.output;
  EXPECT_TRUE(std::regex_search(info.output, std::regex("PDF version: +1.5")));
  for (const char* absent : {"CreationDate", "ModDate", "Author", "Subject"}) {
    EXPECT_EQ(info.output.find(absent), std::string::npos) << absent;
  }
}

TEST(PdfTools, PdffontsListsBothSubsetFontsEmbeddedWithToUnicode) {
  const TempFile file("fonts.pdf");
  render_to(file, sample_document());
  const auto fonts = run_tool({"pdffonts", file.path()});
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  // Six capital letters and a plus sign mark a subset font. The three "yes" columns of pdffonts
  // mean embedded, subset and with a Unicode map.
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex("[A-Z]{6}\\+Inter +CID TrueType +Custom +yes yes yes"))) << fonts.output;
  EXPECT_TRUE(std::regex_search(fonts.output,
                                std::regex("[A-Z]{6}\\+NotoSansCJKsc-Regular +CID Type 0C +Custom +yes yes yes")))
      << fonts.output;
}

// A report without Chinese characters must leave out the second font completely and still be a
// valid file.
TEST(PdfTools, LatinOnlyReportEmbedsOneFont) {
  const TempFile file("latin.pdf");
  ReportDocument doc("Latin only");
  doc.paragraph("plain text");
  render_to(file, std::move(doc));
  const auto fonts = run_tool({"pdffonts", file.path()});
  EXPECT_NE(fonts.output.find("+Inter"), std::string::npos);
  EXPECT_EQ(fonts.output.find("NotoSans"), std::string::npos);
  EXPECT_EQ(run_tool({"qpdf", "--check", file.path()}).status, 0);
}

// Page text holds font codes, not characters, so the words can be found again only if the Unicode
// CMaps are right. "119" is the first cell of the last row and shows that the table was written to
// its end.
TEST(PdfTools, TextRoundTripsThroughPdftotext) {
  const TempFile file("text.pdf");
  render_to(file, sample_document());
  const auto text = run_tool({"pdftotext", "-enc", "UTF-8", file.path(), "-"});
  ASSERT_EQ(text.status, 0) << text.output;
  for (const char* expected : {"Camera report \xE2\x80\x94 front door", "Abc\xE4\xB8\xAD\xE6\x96\x87" "d",
                               "rtsp://192.0.2.10/stream1", "1920\xC3\x97" "1080 \xC2\xB7 30 fps", "119"}) {
    EXPECT_NE(text.output.find(expected), std::string::npos) << expected;
  }
}

// ---- Drawing: the CJK glyphs poppler draws are the font's own glyphs for those characters.

struct Gray {
  int width = 0, height = 0;
  std::vector<std::uint8_t> ink;  // 1 where dark
  // Pixels are stored row by row from the top. Coordinates are not checked, so callers must stay
  // inside the width and height.
  bool at(int x, int y) const { return ink[static_cast<std::size_t>(y * width + x)] != 0; }
};

// Reads a binary grey image with 8-bit samples. Another format, another maximum value or too few
// bytes gives an image of width 0, which the caller checks for.
Gray read_pgm(const std::string& bytes) {
  Gray g;
  int maxval = 0;
  std::size_t pos = 0;
  // Skips white space and comment lines that start with #, then reads one decimal number and stops
  // at the first byte that is not a digit.
  const auto next_number = [&]() {
    while (pos < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#')) {
      if (bytes[pos] == '#') pos = bytes.find('\n', pos);
      ++pos;
    }
    int v = 0;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) v = v * 10 + (bytes[pos++] - '0');
    return v;
  };
  if (bytes.rfind("P5", 0) != 0) return g;
  pos = 2;
  g.width = next_number();
  g.height = next_number();
  maxval = next_number();
  // Exactly one white-space byte separates the header from the pixels. Skipping more could swallow
  // pixels whose value happens to be a white-space code.
  ++pos;
  if (maxval != 255 || bytes.size() < pos + static_cast<std::size_t>(g.width * g.height)) return {};
  // In this image 0 is black, so ink is a low value. The FreeType bitmap below is the reverse:
  // there a high value means more ink.
  for (int i = 0; i < g.width * g.height; ++i) g.ink.push_back(static_cast<unsigned char>(bytes[pos + i]) < 128);
  return g;
}

// The ink inside a box, scaled from its own bounding box onto an n x n grid, so that the
// shapes compare regardless of where each renderer put them.
constexpr int kGrid = 24;
using Shape = std::vector<std::uint8_t>;

// The right and bottom edges x1 and y1 are exclusive. Width and height are scaled separately, so
// size and position drop out of the comparison, and so do the proportions.
Shape normalised(const Gray& g, int x0, int y0, int x1, int y1) {
  // The limits start crossed over, so a box without ink leaves max_x below min_x and gives an
  // empty shape.
  int min_x = x1, min_y = y1, max_x = x0 - 1, max_y = y0 - 1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (g.at(x, y)) {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
      }
    }
  }
  Shape shape(kGrid * kGrid, 0);
  if (max_x < min_x) return shape;
  const double w = max_x - min_x + 1, h = max_y - min_y + 1;
  for (int y = min_y; y <= max_y; ++y) {
    for (int x = min_x; x <= max_x; ++x) {
      if (!g.at(x, y)) continue;
      // A pixel 30 columns into a 60-pixel-wide glyph lands in column 30 / 60 * 24 = 12. Several
      // pixels share a cell, and one dark pixel is enough to set it.
      const int gx = std::min(kGrid - 1, static_cast<int>((x - min_x) / w * kGrid));
      const int gy = std::min(kGrid - 1, static_cast<int>((y - min_y) / h * kGrid));
      shape[static_cast<std::size_t>(gy * kGrid + gx)] = 1;
    }
  }
  return shape;
}

// Cells set in both shapes divided by cells set in at least one: 1 for equal shapes, 0 for shapes
// with nothing in common. With 30 shared out of 40 the result is 0.75. Two empty shapes count as
// 0, so missing ink cannot pass as a match.
double overlap(const Shape& a, const Shape& b) {
  int both = 0, either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 0 : static_cast<double>(both) / either;
}

Shape freetype_shape(FT_Face face, char32_t c) {
  // Hinting would shift the outline to fit the pixel grid, and the reference should keep the plain
  // shape of the font.
  EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  Gray g;
  g.width = static_cast<int>(bitmap.width);
  g.height = static_cast<int>(bitmap.rows);
  for (int y = 0; y < g.height; ++y) {
    // Rows are pitch bytes apart, which can be more than the width. The pixels are copied because
    // the next FT_Load_Char reuses the face's bitmap.
    for (int x = 0; x < g.width; ++x) g.ink.push_back(bitmap.buffer[y * bitmap.pitch + x] >= 128);
  }
  return normalised(g, 0, 0, g.width, g.height);
}

// Compares each drawn character with all the reference glyphs, so a wrong glyph number or mixed-up
// codes fail even though the file is valid. The last character lies beyond U+FFFF.
TEST(PdfTools, PopplerDrawsTheFontsOwnCjkGlyphs) {
  const std::u32string characters = U"中文国語\U0002000B";
  std::u32string text;
  for (const char32_t c : characters) text += std::u32string(1, c) + U"\n";
  // Without this the text would end in a line break and add an empty line.
  text.pop_back();
  // One character per line: paragraph lines of 10.5 points, 14 apart, below an empty title
  // whose empty line and gap take 24 + 8 points.
  ReportDocument doc("");
  doc.paragraph(to_utf8(text));
  const TempFile pdf("cjk.pdf");
  render_to(pdf, std::move(doc));

  constexpr int kDpi = 480;  // 10.5 points = 70 pixels
  const double scale = kDpi / 72.0;
  // With -singlefile, pdftoppm adds ".pgm" to the prefix itself. Cutting those four characters
  // from the path makes the tool write exactly the file that is read back.
  const TempFile image("cjk-page.pgm");
  const std::string prefix = image.path().substr(0, image.path().size() - 4);
  const auto drawn_page = run_tool({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-singlefile", pdf.path(), prefix});
  ASSERT_EQ(drawn_page.status, 0) << drawn_page.output;
  const Gray page = read_pgm(image.read());
  ASSERT_GT(page.width, 0);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  // A .ttc file holds several faces, and the same character can be drawn differently in each
  // regional one. The index must pick the face that the report embeds.
  ASSERT_EQ(FT_New_Face(library, KORVANE_SOURCE_DIR "/third_party/fonts/NotoSansCJK-Regular.ttc", 2, &face), 0);
  // 70 pixels match 10.5 points at 480 dpi. If the resolution or the paragraph size changes, this
  // has to follow.
  FT_Set_Pixel_Sizes(face, 0, 70);

  std::vector<Shape> drawn, reference;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    // The first baseline is 794 - 32 - 10.5 = 751.5 points, counted from the bottom of the page.
    const double baseline = 794 - 32 - 10.5 - 14.0 * static_cast<double>(k);
    // Image rows count from the top, so y is taken from the page height of 842. For the first line
    // the box runs from 79.5 to 93.5 points, about rows 530 to 623. It is 14 points high like the
    // line spacing, so neighbouring lines stay out, and its width of 13 leaves room around a glyph
    // of 10.5.
    drawn.push_back(normalised(page, static_cast<int>(47 * scale), static_cast<int>((842 - baseline - 11) * scale),
                               static_cast<int>(60 * scale), static_cast<int>((842 - baseline + 3) * scale)));
    reference.push_back(freetype_shape(face, characters[k]));
  }
  // The shapes are copies and remain usable after this. The face is released before the library it
  // belongs to.
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  for (std::size_t i = 0; i < characters.size(); ++i) {
    const double own = overlap(drawn[i], reference[i]);
    EXPECT_GT(own, 0.75) << "character " << i;
    for (std::size_t j = 0; j < characters.size(); ++j) {
      if (j != i) {
        // A good match alone is not enough, since dense characters share many cells. The right
        // glyph must also beat each other one by 0.15, so a score of 0.80 needs the others below
        // 0.65.
        EXPECT_GT(own, overlap(drawn[i], reference[j]) + 0.15) << i << " looks like " << j;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::pdf::report
