/*
 * Checks the assembled object graph and the information dictionary by comparing exact PDF text
 * under exact object numbers. The tests build documents with assemble_document or by hand, and
 * text_of turns a numbered object into text. Because numbers are given in order of creation,
 * adding, dropping or reordering objects in assembly shifts the expected values here. Error cases
 * check the message as well as the failure.
 */
#include "report/renderer/assembly.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "report/object/syntax.hpp"
#include "support/fonts_for.hpp"

namespace korvane::pdf::report::renderer {
namespace {

using korvane::pdf::testing::fonts_for;
using object::Dictionary;
using object::Object;
using object::Reference;

// For a stream this gives the dictionary only; the data has to be checked separately.
std::string text_of(const object::PdfDocument& doc, std::uint32_t number) {
  std::string out;
  const auto* o = doc.get(number);
  EXPECT_NE(o, nullptr);
  // EXPECT_NE records a failure but does not stop, so this return keeps a missing object from
  // being dereferenced.
  if (o == nullptr) return out;
  if (const auto* direct = std::get_if<Object>(o)) {
    EXPECT_TRUE(object::write_object(out, *direct).ok());
  } else {
    EXPECT_TRUE(object::write_object(out, Object(std::get<object::Stream>(*o).dictionary)).ok());
  }
  return out;
}

TEST(Assembly, ObjectsOfALatinOnlyReport) {
  const auto fonts = fonts_for("abc");
  auto doc = assemble_document({Page{}}, fonts);
  ASSERT_TRUE(doc.ok());
  // The fields are given by position: title, author, subject, creator, producer, creation date,
  // modification date. Reordering DocumentInfo would silently change what this sets.
  ASSERT_TRUE(set_info(*doc, DocumentInfo{"Plain title", {}, {}, "pdf-core", "pdf-core report builder", {}, {}}).ok());
  EXPECT_EQ(doc->object_count(), 12u);
  // Number 1 was reserved before the fonts. They take 2 to 7, resources 8, the page's content and
  // dictionary 9 and 10, the catalog 11 and Info 12.
  EXPECT_EQ(text_of(*doc, 1), "<</Type /Pages/Kids [10 0 R]/Count 1>>");
  EXPECT_EQ(text_of(*doc, 8), "<</Font <</Latin 7 0 R>>>>");
  EXPECT_EQ(text_of(*doc, 9), "<<>>");
  EXPECT_EQ(std::get<object::Stream>(*doc->get(9)).data, "");
  EXPECT_EQ(text_of(*doc, 10), "<</Type /Page/Parent 1 0 R/MediaBox [0 0 595 842]/Resources 8 0 R/Contents 9 0 R>>");
  EXPECT_EQ(text_of(*doc, 11), "<</Type /Catalog/Pages 1 0 R>>");
  EXPECT_EQ(text_of(*doc, 12), "<</Title (Plain title)/Creator (pdf-core)/Producer (pdf-core report builder)>>");
  EXPECT_EQ(*doc->trailer().get("Root")->as<Reference>(), Reference{11});
  EXPECT_EQ(*doc->trailer().get("Info")->as<Reference>(), Reference{12});
}

TEST(Assembly, CjkFontObjectsFollowTheLatinOnesAndPagesShareResources) {
  // The three bytes are U+4E2D, which brings in the CJK font. Its objects end at 13, so resources
  // move from 8 to 14.
  const auto fonts = fonts_for("a\xE4\xB8\xAD");
  auto doc = assemble_document({Page{}, Page{}, Page{}}, fonts);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(text_of(*doc, 14), "<</Font <</Latin 7 0 R/CJK 13 0 R>>>>");
  EXPECT_EQ(text_of(*doc, 1), "<</Type /Pages/Kids [16 0 R 18 0 R 20 0 R]/Count 3>>");
  // Each content stream is added just before its page, hence page - 1. All three pages point to
  // the one resources object, 14.
  for (const std::uint32_t page : {16u, 18u, 20u}) {
    EXPECT_NE(text_of(*doc, page).find("/Resources 14 0 R/Contents " + std::to_string(page - 1) + " 0 R>>"),
              std::string::npos);
  }
  EXPECT_EQ(text_of(*doc, 21), "<</Type /Catalog/Pages 1 0 R>>");
}

TEST(Assembly, APageThatCannotBeEncodedIsABackendError) {
  const auto fonts = fonts_for("a");
  // An infinite operand has no PDF number form, so encoding fails and the operator's name appears
  // in the message.
  Page page{object::Operation{"w", {Object(std::numeric_limits<float>::infinity())}}};
  const auto doc = assemble_document({page}, fonts);
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error().kind(), PdfCoreError::Kind::Backend);
  EXPECT_EQ(doc.error_text(),
            "PDF backend error: cannot encode operator w: cannot write a real number that is not finite");
}

TEST(DocumentInfo, TextStringsAreLiteralWhenAsciiElseUtf16WithByteOrderMark) {
  Dictionary d;
  // The dash U+2014 is enough to switch the whole string to UTF-16. The last character, U+1F600,
  // checks the surrogate pair D83D DE00.
  set_info_text(d, "Title", std::string("Report \xE2\x80\x94 cam \xF0\x9F\x98\x80"));
  set_info_text(d, "Author", std::nullopt);
  // Parentheses delimit literal strings, so the writer has to escape them.
  set_info_text(d, "Creator", std::string("a(b)"));
  std::string text;
  ASSERT_TRUE(object::write_object(text, Object(d)).ok());
  EXPECT_EQ(text, "<</Title <FEFF005200650070006F0072007400202014002000630061006D0020D83DDE00>/Creator (a\\(b\\))>>");
}

TEST(DocumentInfo, MergesIntoAnExistingInfoObjectUnderItsNumber) {
  object::PdfDocument doc("1.5");
  Dictionary existing;
  existing.set("Author", object::LiteralString{"someone"});
  existing.set("Title", object::LiteralString{"old"});
  const Reference info = doc.add(Object(existing));
  // A second object makes the numbers tell: a result wrongly stored as new would land at 3 and
  // raise the count, instead of replacing object 1.
  doc.add(Object(1));
  doc.trailer().set("Info", info);
  ASSERT_TRUE(set_info(doc, DocumentInfo{"new", {}, {}, {}, "p", {}, {}}).ok());
  EXPECT_EQ(text_of(doc, 1), "<</Author (someone)/Title (new)/Producer (p)>>");
  EXPECT_EQ(doc.object_count(), 2u);

  // A dictionary held directly in the trailer keeps its entries but becomes object 1, with the
  // trailer now referring to it.
  object::PdfDocument direct("1.5");
  direct.trailer().set("Info", Object(existing));
  ASSERT_TRUE(set_info(direct, DocumentInfo{{}, {}, "s", {}, {}, {}, {}}).ok());
  EXPECT_EQ(text_of(direct, 1), "<</Author (someone)/Title (old)/Subject (s)>>");
  EXPECT_EQ(*direct.trailer().get("Info")->as<Reference>(), Reference{1});
}

TEST(DocumentInfo, AnInfoReferenceToANonDictionaryIsABackendError) {
  object::PdfDocument doc("1.5");
  doc.trailer().set("Info", doc.add(Object(5)));
  const auto result = set_info(doc, DocumentInfo{"t", {}, {}, {}, {}, {}, {}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "PDF backend error: Info object 1 is not a dictionary");
  // A reference to an object that does not exist fails in the same way as one to a number.
  object::PdfDocument dangling("1.5");
  dangling.trailer().set("Info", Reference{7});
  EXPECT_FALSE(find_info(dangling).ok());
  object::PdfDocument other("1.5");
  // A direct value that is not a dictionary is no error: find_info succeeds with nothing.
  other.trailer().set("Info", Object(3));
  const auto none = find_info(other);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

}  // namespace
}  // namespace korvane::pdf::report::renderer
