// Any bytes through the typed session reader and the plain skipper. What reads must write
// and read again to the same session text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/session_json.hpp"
#include "json/pull_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  korvane::json::Reader skipper(text);
  if (skipper.skip_value()) (void)skipper.expect_end();

  auto session = korvane::domain::session_from_json(text);
  if (!session.ok()) return 0;
  const std::string written = korvane::domain::session_to_json(*session);
  auto again = korvane::domain::session_from_json(written);
  if (!again.ok()) std::abort();
  if (korvane::domain::session_to_json(*again) != written) std::abort();
  return 0;
}
