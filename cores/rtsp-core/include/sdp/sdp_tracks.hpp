#pragma once
// Turns the SDP body of a DESCRIBE answer into one track per pair of media section and
// payload type, with the codec, clock rate, control URL and H.264/H.265 parameter sets.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base64.hpp"
#include "common/codec_name.hpp"
#include "common/result.hpp"
#include "sdp/session_description.hpp"
#include "url/url.hpp"

namespace korvane::rtsp::sdp {

struct SdpTrack {
  // "m{section index}-pt{payload type}"; an invalid format token is written unchanged.
  std::string id;
  std::string media;
  // The rtpmap encoding name as written (H264, h264, PCMU ...) or "unknown".
  std::string codec;
  // The video codec the encoding name stands for, decided here once for every later reader.
  std::optional<common::VideoCodec> video_codec;
  std::vector<std::string> warnings;
  // The section's first control attribute and its resolution against the base URL, both
  // passed through model::sanitize_url: these are the texts a record may keep.
  std::optional<std::string> control;
  std::optional<std::string> resolved_control;
  std::optional<std::string> fmtp;
  std::optional<std::string> sps_b64;
  std::optional<std::string> pps_b64;
  std::optional<std::string> profile_level_id;
  std::optional<std::string> packetization_mode;
  std::optional<std::uint32_t> clock_rate;
  std::optional<std::uint8_t> payload_type;
  // The resolved control exactly as resolved, credentials and secret query values
  // included: the target of this track's SETUP request. In memory only; it is never
  // copied into a record, log, file or message.
  std::optional<std::string> request_url;

  friend bool operator==(const SdpTrack&, const SdpTrack&) = default;
};

// The tracks of a description and the URL that controls the session as a whole.
struct SdpAnalysis {
  std::vector<SdpTrack> tracks;
  // The aggregate control URL, where PLAY and TEARDOWN go, as FFmpeg and GStreamer clients
  // send them: the session-level control as written when it is an rtsp:// or rtsps:// URL,
  // joined to the base like a track's control when relative; the base as written for "*",
  // for no control or for one that does not resolve. Not sanitised: in memory only, like
  // `SdpTrack::request_url`.
  std::string aggregate_control;
};

// Fails only with "SDP parse failed: {}" or "invalid SDP base URL: {}", never with a
// partial analysis.
Result<SdpAnalysis> analyze_sdp(std::string_view body, std::string_view request_url,
                                std::optional<std::string_view> content_base,
                                std::optional<std::string_view> content_location);

// The tracks of `analyze_sdp`.
Result<std::vector<SdpTrack>> parse_sdp_tracks(std::string_view body, std::string_view request_url,
                                               std::optional<std::string_view> content_base,
                                               std::optional<std::string_view> content_location);

// An unsigned decimal from 0 to 255: optional '+', digits only, leading zeros allowed.
std::optional<std::uint8_t> parse_payload_type(std::string_view token);

// Payload type to the trimmed text after it, from the section's attributes named exactly
// `attribute_name` ("rtpmap" or "fmtp"); a later attribute replaces an earlier one.
std::map<std::uint8_t, std::string> payload_attribute_map(const SdpMediaSection& section,
                                                          std::string_view attribute_name);

// Names ASCII lower-cased; values trimmed with later '=' kept; a later name replaces.
std::map<std::string, std::string> fmtp_parameters(std::string_view fmtp);

// The non-empty trimmed items of a sprop-parameter-sets value, in order.
std::vector<std::string> split_parameter_sets(std::string_view value);

// Canonical padded Base64, else the text without trailing '=' as unpadded Base64.
std::optional<common::Bytes> decode_base64_lenient(std::string_view text);

// The base URL of the tracks' controls: Content-Base, else Content-Location, else the
// request URL; the request URL again when the chosen text is no absolute URL. Fails with
// "invalid SDP base URL: {}".
Result<url::Url> control_base_url(std::string_view request_url, std::optional<std::string_view> content_base,
                                  std::optional<std::string_view> content_location);

// The control URL exactly as resolved (not sanitised); absent without a control or when the
// result is no URL. "*" is the base; an rtsp:// or rtsps:// control stays as written; any
// other control is appended to the base with one '/' between them, as RTSP clients and
// cameras do (rtsp://h/cam1 and streamid=0 give rtsp://h/cam1/streamid=0).
std::optional<std::string> resolve_control(const url::Url& base,
                                           const std::optional<std::string>& control);

// The control resolved as a URL reference against the base (rtsp://h/cam1 and streamid=0
// give rtsp://h/streamid=0), as some clients resolve it; a control that parses as an
// absolute URL stays as written. Lets a capture of such a client still find its tracks.
std::optional<std::string> resolve_control_as_reference(const url::Url& base,
                                                        const std::optional<std::string>& control);

}  // namespace korvane::rtsp::sdp
