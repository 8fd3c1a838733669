#include "backend/session_build/builder_text.hpp"

#include <algorithm>


#include "common/ascii.hpp"
#include "common/decimal.hpp"

namespace korvane::backend::session_build {

using namespace korvane::common;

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
  constexpr auto npos = std::string_view::npos;
  if (ascii_ifind(label, "non-idr") != npos || ascii_ifind(label, "non_idr") != npos) return false;
  return ascii_ifind(label, "idr") != npos || ascii_ifind(label, "cra") != npos;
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
  return common::parse_unsigned<std::uint16_t>(word, common::PlusSign::allowed);
}

std::optional<std::uint16_t> status_code_of(std::string_view method_or_status) {
  return parse_decimal_u16(first_word(method_or_status));
}

std::string with_lower_transport(std::string_view transport) {
  // transport-protocol/profile[/lower-transport], up to the first parameter or the next spec.
  const std::size_t spec_end = std::min(transport.find(';'), transport.find(','));
  const std::string_view spec = trim_ascii_whitespace(transport.substr(0, spec_end));
  const std::size_t slash = spec.find('/');
  if (spec.empty() || slash == std::string_view::npos || spec.find('/', slash + 1) != std::string_view::npos) {
    return std::string(transport);
  }
  const std::size_t insert_at = static_cast<std::size_t>(spec.data() - transport.data()) + spec.size();
  std::string named(transport);
  named.insert(insert_at, "/UDP");
  return named;
}

}  // namespace korvane::backend::session_build
