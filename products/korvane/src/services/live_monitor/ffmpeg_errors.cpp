#include "services/live_monitor/ffmpeg_errors.hpp"

#include <array>

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::services::live_monitor {
namespace {

struct Rule {
  std::array<std::string_view, 2> needles;  // an empty second needle is not used
  std::string_view message;
  bool fatal;
};

constexpr std::array<Rule, 5> kRules = {{
    {{"401 unauthorized", "authorization failed"}, "401 Unauthorized — check username & password", true},
    {{"403 forbidden", ""}, "403 Forbidden — camera rejected access", true},
    {{"404 not found", "stream not found"}, "404 Not Found — verify vendor RTSP stream path", true},
    {{"connection refused", ""}, "Connection refused — verify camera IP & RTSP port", false},
    {{"timed out", "timeout"}, "Connection timed out — check LAN route or try Diagnose", false},
}};

std::string_view strip_url_punctuation(std::string_view piece) {
  constexpr std::string_view kPunctuation = "\"',:";
  while (!piece.empty() && kPunctuation.find(piece.front()) != std::string_view::npos) piece.remove_prefix(1);
  while (!piece.empty() && kPunctuation.find(piece.back()) != std::string_view::npos) piece.remove_suffix(1);
  return piece;
}

}  // namespace

std::optional<std::string> last_error_line(std::string_view error_output) {
  std::size_t end = error_output.size();
  while (true) {
    const auto newline = end == 0 ? std::string_view::npos : error_output.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    auto line = error_output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto trimmed = common::trim_unicode_whitespace(line);
    if (!trimmed.empty()) return std::string(trimmed);
    if (newline == std::string_view::npos) return std::nullopt;
    end = newline;
  }
}

RunFailure classify_failure(std::string_view line) {
  const auto lowered = common::ascii_lowercase(line);
  for (const auto& rule : kRules) {
    for (auto needle : rule.needles) {
      if (!needle.empty() && lowered.find(needle) != std::string::npos) {
        return RunFailure{std::string(rule.message), rule.fatal};
      }
    }
  }
  return RunFailure{sanitize_stderr_line(line), false};
}

std::string sanitize_stderr_line(std::string_view line) {
  std::string result;
  for (auto piece : common::split_unicode_whitespace(line)) {
    if (!result.empty()) result += ' ';
    // rtsps:// too, and in any case: a secure URL carries the same credentials.
    if (common::ascii_ifind(piece, "rtsp://") != std::string_view::npos ||
        common::ascii_ifind(piece, "rtsps://") != std::string_view::npos) {
      result += rtsp::model::sanitize_url(strip_url_punctuation(piece));
    } else {
      result += piece;
    }
  }
  return result;
}

}  // namespace korvane::services::live_monitor
