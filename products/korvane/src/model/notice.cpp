/*
 * Builds status bar notices of a fixed kind and joins one into a single line. The plain builders
 * copy both views, so a notice outlives the text it came from; the `_with` builders take the body
 * by value and move it in, which suits text composed at run time.
 */
#include "model/notice.hpp"

namespace korvane::model {

Notice notice_info(std::string_view title, std::string_view text) {
  return {std::string(title), std::string(text), NoticeKind::Info};
}

Notice notice_success(std::string_view title, std::string_view text) {
  return {std::string(title), std::string(text), NoticeKind::Success};
}

Notice notice_warning(std::string_view title, std::string_view text) {
  return {std::string(title), std::string(text), NoticeKind::Warning};
}

Notice notice_success_with(std::string_view title, std::string text) {
  return {std::string(title), std::move(text), NoticeKind::Success};
}

Notice notice_warning_with(std::string_view title, std::string text) {
  return {std::string(title), std::move(text), NoticeKind::Warning};
}

Notice notice_error_with(std::string_view title, std::string text) {
  return {std::string(title), std::move(text), NoticeKind::Error};
}

// Title "Saved" with text "a.json" gives "Saved — a.json"; an empty text drops the dash as well.
std::string notice_headline(const Notice& notice) {
  if (notice.text.empty()) return notice.title;
  return notice.title + " \u2014 " + notice.text;
}

}  // namespace korvane::model
