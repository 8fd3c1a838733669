/*
 * Defines the report item's constructor and its defaulted copy, move and destructor members out of
 * line, in one translation unit.
 */
#include "report/report_document.hpp"

namespace korvane::pdf::report {

ReportItem::ReportItem(Value v) : value(std::move(v)) {}
ReportItem::ReportItem(const ReportItem&) = default;
ReportItem::ReportItem(ReportItem&&) noexcept = default;
ReportItem& ReportItem::operator=(const ReportItem&) = default;
ReportItem& ReportItem::operator=(ReportItem&&) noexcept = default;
ReportItem::~ReportItem() = default;

}  // namespace korvane::pdf::report
