#include "backend/session_build/builder_text.hpp"


#include "common/ascii.hpp"
#include "common/decimal.hpp"

namespace korvane::backend::session_build {

using namespace korvane::text;

std::optional<std::string> fmtp_param(const std::optional<std::string>& fmtp, std::string_view name) {
  if (!fmtp) return std::nullopt;
  std::string_view rest = *fmtp;
  for (;;) {
    const auto cut = rest.find(';');
    const std::string_view piece = trim_ascii_whitespace(rest.substr(0, cut));
    const auto equals = piece.find('=');
    if (equals != std::string_view::npos &&
        ascii_iequals(trim_ascii_whitespace(piece.substr(0, equals)), name)) {
      return std::string(trim_ascii_whitespace(piece.substr(equals + 1)));
    }
    if (cut == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(cut + 1);
  }
}

bool is_keyframe_label(std::string_view label) {
  const std::string lower = ascii_lowercase(label);
  if (lower.find("non-idr") != std::string::npos || lower.find("non_idr") != std::string::npos) return false;
  return lower.find("idr") != std::string::npos || lower.find("cra") != std::string::npos;
}

namespace {

std::string_view first_word(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_ascii_whitespace(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !is_ascii_whitespace(text[end])) ++end;
  return text.substr(start, end - start);
}

}  // namespace

std::optional<std::uint16_t> parse_decimal_u16(std::string_view word) {
  return decimal::parse_unsigned<std::uint16_t>(word, decimal::PlusSign::allowed);
}

std::optional<std::uint16_t> status_code_of(std::string_view method_or_status) {
  return parse_decimal_u16(first_word(method_or_status));
}

std::uint32_t lost_packets_in_warning(const std::optional<std::string>& warning) {
  if (!warning) return 0;
  constexpr std::string_view kMissing = "missing ";
  const std::string_view text = *warning;
  if (const auto at = text.find(kMissing); at != std::string_view::npos) {
    std::string_view part = text.substr(at + kMissing.size());
    part = part.substr(0, part.find(kMissing));
    if (auto count = decimal::parse_unsigned<std::uint32_t>(first_word(part), decimal::PlusSign::allowed)) {
      return *count == 0 ? 1 : *count;
    }
  }
  const bool reports_loss =
      text.find("gap") != std::string_view::npos || text.find("lost") != std::string_view::npos;
  return reports_loss ? 1 : 0;
}

}  // namespace korvane::backend::session_build
