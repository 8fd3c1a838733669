/*
 * Turns FFmpeg's error output into a failure reason, a tile message and a verdict on whether a
 * retry can help. last_error_line picks the line, and classify_failure compares its words with a
 * rule table, then with the one message whose meaning depends on how the run went. A line that
 * matches neither goes through failure_detail and sanitize_stderr_line, which cut FFmpeg's context
 * and rewrite RTSP URLs. Codec detection stands apart and reads single lines of stream
 * information. Nothing here keeps state between calls.
 */
#include "services/live_monitor/ffmpeg_errors.hpp"

#include <array>

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::services::live_monitor {
namespace {

struct Rule {
  std::array<std::string_view, 2> needles;  // an empty second needle is not used
  FailureReason reason;
  bool fatal;
};

// The first matching rule wins, so the order decides for a line that fits two. Needles must be
// lower case with single spaces, because they are searched in the output of words_without_urls.
constexpr std::array<Rule, 5> kRules = {{
    {{"401 unauthorized", "authorization failed"}, FailureReason::unauthorized, true},
    {{"403 forbidden", ""}, FailureReason::forbidden, true},
    {{"404 not found", "stream not found"}, FailureReason::not_found, true},
    {{"connection refused", ""}, FailureReason::refused, false},
    {{"timed out", "timeout"}, FailureReason::timed_out, false},
}};

// FFmpeg's message when the RTSP handshake got no RTSP answer: the peer closed, sent
// something else, or said nothing until the time-out.
constexpr std::string_view kNoRtspAnswer = "invalid data found when processing input";

// The level marks of "-loglevel level+…", those below "error" first.
constexpr std::array<std::string_view, 9> kLevels = {"trace", "debug", "verbose", "info", "warning",
                                                     "error", "fatal", "panic", "quiet"};
// The index of "error" in kLevels; is_below_error compares positions, so the two must change
// together.
constexpr std::size_t kFirstErrorLevel = 5;

// The match is exact and case-sensitive. Having no index is what tells leading_marks that a
// bracketed text is not a level mark.
std::optional<std::size_t> level_index(std::string_view mark) {
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    if (kLevels[i] == mark) return i;
  }
  return std::nullopt;
}

bool is_url_piece(std::string_view piece) { return piece.find("://") != std::string_view::npos; }

bool is_rtsp_piece(std::string_view piece) {
  return common::ascii_ifind(piece, "rtsp://") != std::string_view::npos ||
         common::ascii_ifind(piece, "rtsps://") != std::string_view::npos;
}

std::string_view strip_url_punctuation(std::string_view piece) {
  constexpr std::string_view kPunctuation = "\"',:";
  while (!piece.empty() && kPunctuation.find(piece.front()) != std::string_view::npos) piece.remove_prefix(1);
  while (!piece.empty() && kPunctuation.find(piece.back()) != std::string_view::npos) piece.remove_suffix(1);
  return piece;
}

// The leading "[…] " groups of a line: FFmpeg's context ("[rtsp @ 0x55…] ") and level marks.
struct Marks {
  // Views into the caller's line, like the other two fields, so Marks must not outlive that text.
  std::optional<std::string_view> level;
  std::string_view context_free;  // the line without its context groups, level mark kept
  std::string_view message;       // the line without any leading group
};

// Takes one group per turn. For "[rtsp @ 0x55] [error] text" the first turn moves context_free to
// "[error] text", the second sets level to "error", and message ends as "text".
Marks leading_marks(std::string_view line) {
  Marks marks{std::nullopt, line, line};
  std::string_view rest = line;
  while (rest.starts_with('[')) {
    const auto close = rest.find("] ");
    if (close == std::string_view::npos) break;
    const std::string_view group = rest.substr(1, close - 1);
    if (group.find(" @ ") == std::string_view::npos) {
      if (!level_index(group)) break;  // not a mark, e.g. "[q] to stop"
      marks.level = group;
    } else if (!marks.level) {
      // Only context before the level mark moves context_free; a context group after the mark is
      // left out of message alone.
      marks.context_free = rest.substr(close + 2);
    }
    rest = rest.substr(close + 2);
  }
  marks.message = rest;
  return marks;
}

// An unmarked line does not count as below error, so it stays a candidate for last_error_line.
bool is_below_error(std::optional<std::string_view> level) {
  return level && level_index(*level).value_or(kFirstErrorLevel) < kFirstErrorLevel;
}

// The line's words without URLs, lower-cased: a URL's own text ("?timeout=…") says nothing
// about the failure.
std::string words_without_urls(std::string_view line) {
  std::string words;
  for (auto piece : common::split_unicode_whitespace(line)) {
    if (is_url_piece(piece)) continue;
    if (!words.empty()) words += ' ';
    words += common::ascii_lowercase(piece);
  }
  return words;
}

}  // namespace

// Walks backwards from the end, one line per turn, and stops at the first line that is neither
// blank nor marked below error.
std::optional<std::string> last_error_line(std::string_view error_output) {
  std::size_t end = error_output.size();
  while (true) {
    // At zero, end - 1 would wrap round and search the whole text again. For "a\nb\n" the ends are
    // 4, 3 and 1, giving the lines "", "b" and "a".
    const auto newline = end == 0 ? std::string_view::npos : error_output.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    auto line = error_output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto trimmed = common::trim_unicode_whitespace(line);
    if (!trimmed.empty()) {
      const Marks marks = leading_marks(trimmed);
      if (!is_below_error(marks.level)) {
        if (!marks.level) return std::string(trimmed);
        // "[tcp @ 0x…] [error] text" reads "[tcp @ 0x…] text", as without level marks.
        const std::string_view prefix = trimmed.substr(0, trimmed.size() - marks.context_free.size());
        return std::string(prefix) + std::string(common::trim_unicode_whitespace(marks.message));
      }
    }
    if (newline == std::string_view::npos) return std::nullopt;
    end = newline;
  }
}

// Rules come first, then the unanswered handshake, then the line itself. Only a rule can make the
// failure fatal.
RunFailure classify_failure(std::string_view line, const RunContext& run) {
  const std::string words = words_without_urls(line);
  for (const auto& rule : kRules) {
    for (auto needle : rule.needles) {
      if (!needle.empty() && words.find(needle) != std::string::npos) {
        return RunFailure{rule.reason, std::string(failure_text(rule.reason)), rule.fatal};
      }
    }
  }
  // The same text after a picture has arrived, or from a run that did not fail by itself, says
  // nothing about the handshake and falls through to the general case.
  if (!run.had_picture && run.exited_with_failure && words.find(kNoRtspAnswer) != std::string::npos) {
    const FailureReason reason = run.waited_out_timeout ? FailureReason::timed_out : FailureReason::not_rtsp;
    return RunFailure{reason, std::string(failure_text(reason)), false};
  }
  return RunFailure{FailureReason::other, failure_detail(line), false};
}

std::string_view failure_text(FailureReason reason) {
  switch (reason) {
    case FailureReason::timed_out: return "Connection timed out";
    case FailureReason::refused: return "Connection refused";
    case FailureReason::not_found: return "Stream not found (404)";
    case FailureReason::unauthorized: return "401 Unauthorized \u2014 check username & password";
    case FailureReason::forbidden: return "403 Forbidden \u2014 camera rejected access";
    case FailureReason::not_rtsp: return "Not an RTSP server";
    case FailureReason::none:
    case FailureReason::other: break;
  }
  return {};
}

std::string failure_detail(std::string_view line) {
  std::string_view message = common::trim_unicode_whitespace(leading_marks(line).message);
  // "rtsp://cam/x: Invalid data …": the URL is the camera's own, which the tile names already.
  const auto pieces = common::split_unicode_whitespace(message);
  // The size check keeps a line that is nothing but a URL. The colon belongs to the first piece,
  // so cutting that piece's length removes both.
  if (pieces.size() > 1 && is_url_piece(pieces.front()) && pieces.front().ends_with(':')) {
    message = common::trim_unicode_whitespace(message.substr(pieces.front().size()));
  }
  // If only marks were left, the whole line is shown rather than an empty message.
  return sanitize_stderr_line(message.empty() ? line : message);
}

std::string sanitize_stderr_line(std::string_view line) {
  std::string result;
  for (auto piece : common::split_unicode_whitespace(line)) {
    if (!result.empty()) result += ' ';
    // rtsps:// too, and in any case: a secure URL carries the same credentials.
    result += is_rtsp_piece(piece) ? rtsp::model::sanitize_url(strip_url_punctuation(piece)) : std::string(piece);
  }
  return result;
}

// "Stream #0:0: Video: hevc (Main)" gives the name "hevc" and so h265, the value for which
// recorder_command adds its tag. A video stream with another codec gives `other`, while a line
// without one gives nothing.
std::optional<VideoCodec> video_codec_in(std::string_view line) {
  const auto stream = line.find("Stream #");
  if (stream == std::string_view::npos) return std::nullopt;
  constexpr std::string_view kVideo = ": Video: ";
  const auto video = line.find(kVideo, stream);
  if (video == std::string_view::npos) return std::nullopt;
  std::string_view name = line.substr(video + kVideo.size());
  name = name.substr(0, name.find_first_of(" ,("));
  if (name == "h264") return VideoCodec::h264;
  if (name == "hevc") return VideoCodec::h265;
  return VideoCodec::other;
}

}  // namespace korvane::services::live_monitor
