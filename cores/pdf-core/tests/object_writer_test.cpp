/*
 * Checks the lowest layer of the PDF writer: objects as text, page operations as lines, and the
 * document that numbers, prunes, compresses and serialises them. The syntax tests compare exact
 * bytes, since the document tests and the font tests build on that text. The document tests add
 * objects first and then run a single step, except that renumbering follows the removal of
 * unreachable objects. The serialisation test goes back from the written bytes to the objects by
 * way of the offsets in the file.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>

#include "report/object/pdf_document.hpp"
#include "report/object/syntax.hpp"

namespace korvane::pdf::report::object {
namespace {

std::string text_of(const Object& o) {
  std::string out;
  // EXPECT is used since ASSERT macros return without a value and do not compile in a function
  // that returns a string.
  EXPECT_TRUE(write_object(out, o).ok());
  return out;
}

// The table covers the edge cases of each form: whole floats print without a fraction, negative
// zero loses its sign, special characters in names become # and two hex digits, and parentheses,
// backslashes and line feeds in strings are escaped.
TEST(ObjectSyntax, WritesEachKindOfObject) {
  Dictionary d;
  d.set("Zed", Object(1));
  d.set("Alpha", name("A"));
  d.set("Zed", Object(2));  // replaced in place, keeps its position
  const struct {
    Object object;
    const char* text;
  } cases[] = {
      {Object(Null{}), "null"},
      {Object(true), "true"},
      {Object(std::int64_t{-42}), "-42"},
      {Object(595.0f), "595"},
      {Object(0.93f), "0.93"},
      {Object(0.02f * 8.5f), "0.17"},
      {Object(-738.76953125f), "-738.76953"},
      {Object(-0.0f), "0"},
      {Object(name("Type0")), "/Type0"},
      {Object(name("a b#(/)")), "/a#20b#23#28#2F#29"},
      {Object(LiteralString{"a(b)c\\d\ne"}), "(a\\(b\\)c\\\\d\\ne)"},
      {Object(HexString{std::string("\x00\x02\xFE", 3)}), "<0002FE>"},
      {Object(Array{Object(1), Object(Array{Object(281)})}), "[1 [281]]"},
      {Object(d), "<</Zed 2/Alpha /A>>"},
      {Object(Reference{12}), "12 0 R"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.object), c.text);
}

// A shortened text is fine as long as strtof gives back the identical float. For example,
// -738.76953125 is printed as -738.76953, because no other float is closer to that text.
TEST(ObjectSyntax, ShortestRealThatReadsBack) {
  // The 32-bit value printed reads back as the same float.
  for (const float v : {-738.76953125f, 968.75f, 727.5390625f, 159.68f, 1107.9102f}) {
    const std::string text = text_of(Object(v));
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
  }
}

// PDF has no notation for infinity or NaN, so writing must fail instead of producing text.
// Encoding an operation puts the operator's name in front of the message, which shows where the
// bad operand was.
TEST(ObjectSyntax, RefusesRealsThatAreNotFinite) {
  std::string out;
  EXPECT_FALSE(write_object(out, Object(std::numeric_limits<float>::infinity())).ok());
  const auto encoded = encode_operations({Operation{"w", {Object(std::nanf(""))}}});
  ASSERT_FALSE(encoded.ok());
  EXPECT_EQ(encoded.error_text(), "cannot encode operator w: cannot write a real number that is not finite");
}

// Operands come before their operator, separated by spaces, and a line feed ends each operation.
// An empty list is valid and gives empty text.
TEST(ContentStream, OneOperationPerLine) {
  const auto encoded = encode_operations({
      Operation{"q", {}},
      Operation{"rg", {Object(0), Object(0), Object(0)}},
      Operation{"Tf", {name("Latin"), Object(10.5f)}},
      Operation{"Tj", {HexString{std::string("\x00\x02", 2)}}},
  });
  ASSERT_TRUE(encoded.ok());
  EXPECT_EQ(*encoded, "q\n0 0 0 rg\n/Latin 10.5 Tf\n<0002> Tj\n");
  EXPECT_EQ(*encode_operations({}), "");
}

// A reserved number lets other objects refer to one that is stored later. Reserving takes 1, so
// the next add gets 2, and storing under 1 uses up no further number. Looking up an unused number
// gives a null pointer.
TEST(PdfDocument, NumbersObjectsAndStoresUnderReservedNumbers) {
  PdfDocument doc("1.5");
  const Reference root = doc.reserve();
  EXPECT_EQ(root.number, 1u);
  EXPECT_EQ(doc.add(Object(7)).number, 2u);
  doc.store(root.number, Object(name("Late")));
  EXPECT_EQ(doc.next_number(), 3u);
  ASSERT_NE(doc.get(1), nullptr);
  EXPECT_EQ(*std::get<Object>(*doc.get(1)).as<Name>(), name("Late"));
  EXPECT_EQ(doc.get(9), nullptr);
}

// The walk starts at the trailer: Root leads to object 4, and its Leaf entry leads to object 2.
// Objects 1 and 3 are dropped.
TEST(PdfDocument, RemovesUnreachableObjectsAndRenumbersInOrder) {
  PdfDocument doc("1.5");
  const Reference orphan = doc.add(Object(1));
  const Reference leaf = doc.add(Object(2));
  doc.add(Object(3));  // unreachable
  Dictionary root;
  root.set("Leaf", leaf);
  const Reference root_ref = doc.add(Object(root));
  doc.trailer().set("Root", root_ref);
  (void)orphan;

  doc.remove_unreachable();
  EXPECT_EQ(doc.object_count(), 2u);
  // Renumbering keeps the order and closes the gaps: 2 becomes 1 and 4 becomes 2. References in
  // the trailer and inside dictionaries have to change along with it, or they would point at the
  // wrong objects.
  doc.renumber();
  EXPECT_EQ(*doc.trailer().get("Root")->as<Reference>(), Reference{2});
  const auto& renumbered = std::get<Object>(*doc.get(2)).as<Dictionary>();
  EXPECT_EQ(*renumbered->get("Leaf")->as<Reference>(), Reference{1});
  EXPECT_EQ(*std::get<Object>(*doc.get(1)).as<std::int64_t>(), 2);
  EXPECT_EQ(doc.next_number(), 3u);
}

TEST(PdfDocument, CompressesOnlyWhenItSavesMoreThan19Bytes) {
  PdfDocument doc("1.5");
  const std::string repetitive(400, 'x');
  const Reference big = doc.add(Stream{{}, repetitive});
  const Reference tiny = doc.add(Stream{{}, "q\nQ\n"});
  const Reference empty = doc.add(Stream{{}, ""});
  // A stream that already names a filter is left alone, so its data must come out unchanged.
  Dictionary filtered_dict;
  filtered_dict.set("Filter", name("ASCIIHexDecode"));
  const Reference filtered = doc.add(Stream{filtered_dict, "41>"});
  doc.compress_streams();

  const auto& compressed = std::get<Stream>(*doc.get(big.number));
  EXPECT_EQ(*compressed.dictionary.get("Filter")->as<Name>(), name("FlateDecode"));
  // The buffer starts as zero bytes, so output shorter than 400 bytes would also fail the
  // comparison below.
  std::string inflated(repetitive.size(), '\0');
  uLongf size = inflated.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed.data.data()), compressed.data.size()),
            Z_OK);
  EXPECT_EQ(inflated, repetitive);
  for (const Reference r : {tiny, empty}) {
    EXPECT_FALSE(std::get<Stream>(*doc.get(r.number)).dictionary.contains("Filter"));
  }
  EXPECT_EQ(std::get<Stream>(*doc.get(filtered.number)).data, "41>");
}

// Saving 19 bytes must leave the stream as it is, while saving 20 must compress it.
TEST(PdfDocument, CompressionThresholdIsStrict) {
  // Find data whose compressed form is exactly 19 or 20 bytes shorter.
  for (std::size_t n = 20; n < 200; ++n) {
    const std::string data(n, 'a');
    uLongf size = compressBound(n);
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), n, 9);
    // When the compressed form is longer than the input, this unsigned subtraction wraps to a huge
    // value, which the next line skips like other unsuitable sizes.
    const std::size_t saved = n - size;
    if (saved != 19 && saved != 20) continue;
    PdfDocument doc("1.5");
    const Reference r = doc.add(Stream{{}, data});
    doc.compress_streams();
    EXPECT_EQ(std::get<Stream>(*doc.get(r.number)).dictionary.contains("Filter"), saved == 20) << n;
  }
}

// Three objects are added, and the cross-reference stream takes the next number, 4. With entry 0
// that makes /Size 5, and rows of 1 + 4 + 2 bytes give a length of 35.
TEST(PdfDocument, SerialisesWithACrossReferenceStream) {
  PdfDocument doc("1.5");
  Dictionary info;
  info.set("Title", LiteralString{"x"});
  const Reference first = doc.add(Stream{{}, "abc"});
  const Reference info_ref = doc.add(Object(info));
  Dictionary catalog;
  catalog.set("Type", name("Catalog"));
  catalog.set("Data", first);
  doc.trailer().set("Root", doc.add(Object(catalog)));
  doc.trailer().set("Info", info_ref);
  const auto bytes = doc.serialise();
  ASSERT_TRUE(bytes.ok());
  const std::string& pdf = *bytes;
  EXPECT_EQ(pdf.rfind("%PDF-1.5\n", 0), 0u);
  EXPECT_NE(pdf.find("1 0 obj\n<</Length 3>>\nstream\nabc\nendstream\nendobj\n"), std::string::npos);
  EXPECT_NE(pdf.find("4 0 obj\n<</Type /XRef/Size 5/W [1 4 2]/Root 3 0 R/Info 2 0 R/Length 35>>"),
            std::string::npos);
  // The leading line feed matters: "startxref" ends in the same letters, and only a classic table
  // has "xref" on a line of its own.
  EXPECT_EQ(pdf.find("\nxref\n"), std::string::npos);
  EXPECT_EQ(pdf.find("trailer"), std::string::npos);

  // startxref points at the xref stream, whose rows point at each "N 0 obj".
  const auto startxref = pdf.rfind("startxref\n");
  const std::size_t xref_offset = std::stoul(pdf.substr(startxref + 10));
  EXPECT_EQ(pdf.compare(xref_offset, 8, "4 0 obj\n"), 0);
  const std::string rows = pdf.substr(pdf.find("stream\n", xref_offset) + 7, 35);
  // Row 0 is the head of the free list: type 0, offset 0, generation 0xFFFF. The explicit length
  // of 7 is needed because the literal contains zero bytes.
  EXPECT_EQ(rows.substr(0, 7), std::string("\x00\x00\x00\x00\x00\xFF\xFF", 7));
  for (std::uint32_t number = 1; number <= 4; ++number) {
    const std::string row = rows.substr(7 * number, 7);
    ASSERT_EQ(row[0], 1);
    std::size_t offset = 0;
    // The offset takes four bytes, highest first. The two generation bytes after it are not read
    // here.
    for (int i = 1; i <= 4; ++i) offset = (offset << 8) | static_cast<unsigned char>(row[i]);
    EXPECT_EQ(pdf.compare(offset, 8, std::to_string(number) + " 0 obj\n"), 0) << number;
  }
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

// The error names the number of the object that could not be written, and no bytes are returned.
TEST(PdfDocument, SerialisationFailsOnANonFiniteReal) {
  PdfDocument doc("1.5");
  doc.trailer().set("Root", doc.add(Object(Array{Object(std::numeric_limits<float>::quiet_NaN())})));
  const auto bytes = doc.serialise();
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error_text(), "object 1: cannot write a real number that is not finite");
}

}  // namespace
}  // namespace korvane::pdf::report::object
