// Fuzzes the SDP track analysis with a DESCRIBE body. Besides crashes it checks that a
// failure is one line of valid UTF-8 with one of the two prefixes, that every track text
// is valid UTF-8, and that credentials of the base URL never reach a stored control.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "sdp/sdp_tracks.hpp"

namespace {

constexpr std::string_view kCanary = "FUZZCANARY";

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

bool holds(const std::optional<std::string>& text, std::string_view needle) {
  return text && text->find(needle) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvane::common::is_valid_utf8;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto tracks = korvane::rtsp::sdp::parse_sdp_tracks(
      body, "rtsp://cam:554/live", "rtsp://admin:FUZZCANARY@cam:554/live/", std::nullopt);
  if (!tracks.ok()) {
    const std::string& error = tracks.error_text();
    require(error.starts_with("SDP parse failed: "), "unexpected error prefix");
    require(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos,
            "error text spans lines");
    require(is_valid_utf8(error), "error text is not UTF-8");
    return 0;
  }
  for (const auto& track : *tracks) {
    require(track.id.starts_with("m"), "track id without its section");
    for (const std::string* text : {&track.id, &track.media, &track.codec}) {
      require(is_valid_utf8(*text), "track text is not UTF-8");
    }
    for (const auto* text : {&track.control, &track.resolved_control, &track.fmtp, &track.sps_b64,
                             &track.pps_b64, &track.profile_level_id, &track.packetization_mode}) {
      require(!*text || is_valid_utf8(**text), "track text is not UTF-8");
    }
    // A canary in the body itself may stay in a resolved path (a relative control that holds
    // "@" is a path, not credentials); without one, a canary can only come from the base URL.
    if (body.find(kCanary) == std::string_view::npos) {
      require(!holds(track.control, kCanary) && !holds(track.resolved_control, kCanary),
              "base URL credentials in a stored control");
    }
  }
  return 0;
}
