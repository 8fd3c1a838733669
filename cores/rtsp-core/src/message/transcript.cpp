/*
 * Builds the record of one RTSP message from its raw bytes. The bytes are redacted first, and the
 * first line, headers and body length are all read from the redacted text, so what redaction
 * removes does not come back through those fields. The id, direction, related method and expected
 * CSeq come from the caller, and the capture time from the clock.
 */
#include "message/transcript.hpp"

#include <utility>

#include "common/unicode_whitespace.hpp"

namespace korvane::rtsp::message {
namespace {

using korvane::common::trim_unicode_whitespace;

struct HeadAndBody {
  std::string_view head;
  std::uint64_t body_length = 0;
};

HeadAndBody split_head(std::string_view text) {
  const auto end = find_head_end(text);
  // Text without a blank line counts as all head, so a message cut short still has its headers
  // read.
  if (!end) return {text, 0};
  return {text.substr(0, end->head_length), text.size() - end->head_length - end->terminator_length};
}

std::string method_or_status(std::string_view first_line) {
  const std::size_t space = first_line.find(' ');
  if (first_line.size() >= 5 && first_line.starts_with("RTSP/")) {
    return std::string(space == std::string_view::npos ? first_line : first_line.substr(space + 1));
  }
  return std::string(first_line.substr(0, space));
}

std::vector<std::string> cseq_warnings(const std::optional<std::string>& cseq,
                                       const std::optional<std::string>& expected) {
  std::vector<std::string> warnings;
  // A missing CSeq is reported even when none was expected; an expected one adds a second warning.
  if (!cseq) {
    warnings.emplace_back("missing CSeq header");
    if (expected) warnings.push_back("CSeq mismatch: expected " + *expected + ", got missing");
  } else if (expected && *expected != *cseq) {
    warnings.push_back("CSeq mismatch: expected " + *expected + ", got " + *cseq);
  }
  return warnings;
}

}  // namespace

RtspMessageSummary build_exchange_record(std::string id, std::string_view direction,
                                         std::span<const std::uint8_t> raw,
                                         std::optional<std::string> related_method,
                                         std::optional<std::string> expected_cseq,
                                         const korvane::common::Clock& clock) {
  RtspMessageSummary record;
  record.raw_redacted = redact_transcript(raw);

  // head is a view into record.raw_redacted, which must not change until the first line and the
  // headers have been read.
  const auto [head, body_length] = split_head(record.raw_redacted);
  const std::size_t lf = head.find('\n');
  std::string_view first_line = head.substr(0, lf);
  if (lf != std::string_view::npos && first_line.ends_with('\r')) first_line.remove_suffix(1);
  first_line = trim_unicode_whitespace(first_line);
  if (lf != std::string_view::npos) record.headers = parse_header_lines(split_lines(head.substr(lf + 1)));

  record.method_or_status = method_or_status(first_line);
  record.cseq = header_value(record.headers, "CSeq");
  record.session = header_value(record.headers, "Session");
  record.transport = header_value(record.headers, "Transport");
  record.content_type = header_value(record.headers, "Content-Type");
  record.warnings = cseq_warnings(record.cseq, expected_cseq);
  record.body_length = body_length;
  record.captured_at = korvane::common::rfc3339_millis(clock.now());
  record.direction = std::string(direction);
  record.id = std::move(id);
  record.related_method = std::move(related_method);
  return record;
}

RtspMessageSummary build_exchange_record_unpaired(std::string id, std::string_view direction,
                                                  std::span<const std::uint8_t> raw,
                                                  std::optional<std::string> related_method,
                                                  const korvane::common::Clock& clock) {
  // With no expected CSeq a mismatch cannot be reported, but a missing header still is.
  return build_exchange_record(std::move(id), direction, raw, std::move(related_method), std::nullopt, clock);
}

}  // namespace korvane::rtsp::message
