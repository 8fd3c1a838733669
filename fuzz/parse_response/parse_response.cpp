// Any bytes as one RTSP message from a server. A parsed response holds only valid UTF-8
// text, and the transcript record of the same bytes never keeps a secret header's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "message/response.hpp"
#include "message/transcript.hpp"

namespace {

bool is_secret_header(std::string_view name) {
  for (const std::string_view secret : {"authorization", "proxy-authorization", "cookie", "set-cookie", "x-api-key"}) {
    if (korvane::common::ascii_iequals(name, secret)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace message = korvane::rtsp::message;
  using korvane::common::is_valid_utf8;
  const std::span<const std::uint8_t> bytes(data, size);

  if (auto response = message::parse_response(bytes); response.ok()) {
    if (!is_valid_utf8(response->status_text)) std::abort();
    for (const auto& [name, value] : response->headers) {
      if (!is_valid_utf8(name) || !is_valid_utf8(value)) std::abort();
    }
    if (response->body.size() > size) std::abort();
  } else if (!is_valid_utf8(response.error_text())) {
    std::abort();
  }

  const auto record = message::build_exchange_record_unpaired("fuzz", "server -> client", bytes, std::nullopt);
  if (!is_valid_utf8(record.raw_redacted) || record.body_length > record.raw_redacted.size()) std::abort();
  for (const auto& [name, value] : record.headers) {
    if (is_secret_header(name) && value != "<redacted>") std::abort();
  }
  return 0;
}
