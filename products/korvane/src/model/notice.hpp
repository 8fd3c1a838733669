#pragma once
// The one status message of the window: every outcome of a job or an action is shown as this
// notice in the status bar, replacing the one before it.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::model {

enum class NoticeKind : std::uint8_t { Info = 0, Success = 1, Warning = 2, Error = 3 };

struct Notice {
  std::string title;
  std::string text;  // may be empty
  NoticeKind kind = NoticeKind::Info;

  bool operator==(const Notice&) const = default;
};

Notice notice_info(std::string_view title, std::string_view text);
Notice notice_success(std::string_view title, std::string_view text);
Notice notice_warning(std::string_view title, std::string_view text);
Notice notice_success_with(std::string_view title, std::string text);
Notice notice_warning_with(std::string_view title, std::string text);
Notice notice_error_with(std::string_view title, std::string text);

// "{title} — {text}", or the title alone when the text is empty.
std::string notice_headline(const Notice& notice);

}  // namespace korvane::model
