#pragma once
// The PDF objects of the prepared fonts: per font a Type0 font over a CID font with its
// descriptor, font program, encoding CMap and ToUnicode CMap.
#include <string>
#include <vector>

#include "report/font/report_font.hpp"
#include "report/object/object.hpp"
#include "report/object/pdf_document.hpp"

namespace korvane::pdf::report::font {

// "Report-Encoding": code -> CID.
std::string encoding_cmap(const ReportFont& font);
// "Report-Unicode": code -> UTF-16 of the character.
std::string to_unicode_cmap(const ReportFont& font);
// W: one [width] per distinct CID, in CID order.
object::Array widths_array(const ReportFont& font);

// Adds six objects per font and returns the font resource dictionary (resource name ->
// reference to the Type0 font).
object::Dictionary write_font_objects(const std::vector<ReportFont>& fonts, object::PdfDocument& document);

}  // namespace korvane::pdf::report::font
