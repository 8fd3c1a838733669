/*
 * Turns an SDP body into tracks, one for each format token of each media section, with control
 * URLs resolved for them. The body is parsed first, then one base URL is picked from the response
 * headers or the request URL, and the session's and the sections' controls are resolved against
 * it. The rtpmap and fmtp lines of a section are gathered into maps keyed by payload type, and
 * build_track joins them with the token. Oddities within a track become warnings on it, while an
 * unparsable body or base URL fails the whole call.
 */
#include "sdp/sdp_tracks.hpp"

#include <algorithm>
#include <array>

#include "common/ascii.hpp"
#include "common/codec_name.hpp"
#include "common/decimal.hpp"
#include "common/unicode_whitespace.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::rtsp::sdp {
namespace {

using common::trim_unicode_whitespace;

// The token is matched as text. The rtpmap has the form an attribute gives after its payload
// number, so both sources go through the same parsing.
struct StaticPayload {
  std::string_view token;
  std::string_view rtpmap;
};
// RFC 3551 static payload types that cameras send without an rtpmap line.
constexpr std::array<StaticPayload, 4> kStaticPayloads = {{{"0", "PCMU/8000"},
                                                           {"8", "PCMA/8000"},
                                                           {"26", "JPEG/90000"},
                                                           {"33", "MP2T/90000"}}};

// H.264 keeps the unit type in the low five bits of the first byte: 0x67 & 0x1F is 7 and 0x68 &
// 0x1F is 8.
constexpr std::uint8_t kNalTypeSps = 7;
constexpr std::uint8_t kNalTypePps = 8;

// A leading plus is accepted, so "+96" reads as 96.
std::optional<std::uint32_t> parse_u32(std::string_view s) {
  return common::parse_unsigned<std::uint32_t>(s, common::PlusSign::allowed);
}

// Copies the value out, so a key present with an empty value still differs from a missing key.
std::optional<std::string> lookup(const std::map<std::string, std::string>& map,
                                  const std::string& key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Returns views into `formats`, which must outlive them. Runs of white space count as one
// separator, so " 96  97 " gives "96" and "97", and a blank list gives no token and so no track.
std::vector<std::string_view> split_formats(std::string_view formats) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < formats.size()) {
    while (i < formats.size() && common::is_ascii_whitespace(formats[i])) ++i;
    const std::size_t start = i;
    while (i < formats.size() && !common::is_ascii_whitespace(formats[i])) ++i;
    if (i > start) tokens.push_back(formats.substr(start, i - start));
  }
  return tokens;
}

// An rtpmap line wins over the static table, so a camera may redefine payload type 0. Without one,
// "0" gives "PCMU/8000" and "96" gives "unknown", which take_codec_and_clock then stores as the
// codec name with no clock rate.
std::string rtpmap_text(std::string_view token, const std::optional<std::uint8_t>& payload_type,
                        const std::map<std::uint8_t, std::string>& rtpmaps) {
  if (payload_type) {
    if (auto found = rtpmaps.find(*payload_type); found != rtpmaps.end()) return found->second;
  }
  for (const StaticPayload& entry : kStaticPayloads) {
    if (entry.token == token) return std::string(entry.rtpmap);
  }
  return "unknown";
}

// "H264/90000" gives codec H264 and clock 90000. In "MPEG4-GENERIC/44100/2" the clock ends at the
// second slash and the channel count is dropped. Without a slash the whole text is the codec and
// the clock rate stays unset.
void take_codec_and_clock(std::string_view rtpmap, SdpTrack& track) {
  const auto slash = rtpmap.find('/');
  track.codec = std::string(trim_unicode_whitespace(rtpmap.substr(0, slash)));
  track.video_codec = common::video_codec_named(track.codec);
  if (slash == std::string_view::npos) return;
  std::string_view rest = rtpmap.substr(slash + 1);
  track.clock_rate = parse_u32(trim_unicode_whitespace(rest.substr(0, rest.find('/'))));
}

// H.264 style: the items of sprop-parameter-sets are classified by NAL unit type, with
// positional fallbacks for items that cannot be classified.
void take_parameter_sets(std::string_view sprop, SdpTrack& track) {
  const std::vector<std::string> items = split_parameter_sets(sprop);
  for (const std::string& item : items) {
    const auto bytes = decode_base64_lenient(item);
    if (!bytes || bytes->empty()) continue;
    // An item starting "Z0" decodes to a first byte of 0x67, type 7, and one starting "aM" to
    // 0x68, type 8. The first item of each type is kept, whatever order they come in.
    const std::uint8_t nal_type = (*bytes)[0] & 0x1F;
    if (nal_type == kNalTypeSps && !track.sps_b64) track.sps_b64 = item;
    if (nal_type == kNalTypePps && !track.pps_b64) track.pps_b64 = item;
  }
  // Reached with a slot still empty, for example when an item does not decode. The text is stored
  // anyway, and build_track later warns if it is not base64.
  if (!track.sps_b64 && !items.empty()) track.sps_b64 = items[0];
  if (!track.pps_b64 && items.size() >= 2) track.pps_b64 = items[1];
}

// `control` is the section's raw attribute and `resolved` its absolute form; either may be absent.
// The maps belong to the same section as the token. Everything is copied into the track, so it
// does not depend on the lifetime of the arguments.
SdpTrack build_track(std::size_t section_index, const SdpMediaSection& section,
                     std::string_view token, const std::optional<std::string>& control,
                     const std::optional<std::string>& resolved,
                     const std::map<std::uint8_t, std::string>& rtpmaps,
                     const std::map<std::uint8_t, std::string>& fmtps) {
  SdpTrack track;
  track.payload_type = parse_payload_type(token);
  track.media = section.media;
  take_codec_and_clock(rtpmap_text(token, track.payload_type, rtpmaps), track);

  // Stays empty when the token is no payload type or has no fmtp line, so the lookups below simply
  // leave their fields unset.
  std::map<std::string, std::string> params;
  if (track.payload_type) {
    if (auto found = fmtps.find(*track.payload_type); found != fmtps.end()) {
      track.fmtp = found->second;
      params = fmtp_parameters(found->second);
    }
  }
  // H.265 carries its sets in separate parameters, which are taken as they are. Other codecs use
  // the combined list, whose items must be told apart first.
  if (track.video_codec == common::VideoCodec::H265) {
    track.sps_b64 = lookup(params, "sprop-sps");
    track.pps_b64 = lookup(params, "sprop-pps");
  } else if (auto sprop = lookup(params, "sprop-parameter-sets")) {
    take_parameter_sets(*sprop, track);
  }
  track.profile_level_id = lookup(params, "profile-level-id");
  track.packetization_mode = lookup(params, "packetization-mode");

  if (!control) track.warnings.push_back("missing control attribute");
  if (!track.payload_type) {
    track.warnings.push_back("invalid payload type mapping: " + std::string(token));
  }
  if (track.video_codec == common::VideoCodec::H264 && !track.packetization_mode) {
    track.warnings.push_back("H264 fmtp missing packetization-mode");
  }
  // The optional is tested first because a missing set is not a fault; the warning is for text
  // that was sent but cannot be decoded.
  if (track.sps_b64 && !decode_base64_lenient(*track.sps_b64)) {
    track.warnings.push_back("SPS in sprop-parameter-sets is not valid base64");
  }
  if (track.pps_b64 && !decode_base64_lenient(*track.pps_b64)) {
    track.warnings.push_back("PPS in sprop-parameter-sets is not valid base64");
  }

  // Built from the section index and the parsed number, so token "96" in the first section gives
  // "m0-pt96". A token that is no payload type is used as written.
  track.id = "m" + std::to_string(section_index) + "-pt" +
             (track.payload_type ? std::to_string(*track.payload_type) : std::string(token));
  // These two are for display and have credentials and secret query values removed. request_url
  // below keeps the resolved text unredacted, so it must not be logged in their place.
  if (control) track.control = model::sanitize_url(*control);
  if (resolved) track.resolved_control = model::sanitize_url(*resolved);
  track.request_url = resolved;
  return track;
}

// An rtsp:// or rtsps:// URL (scheme in any case) names its target itself.
bool names_itself(std::string_view control) {
  for (std::string_view scheme : {std::string_view("rtsp://"), std::string_view("rtsps://")}) {
    if (control.size() >= scheme.size() && common::ascii_iequals(control.substr(0, scheme.size()), scheme)) return true;
  }
  return false;
}

// The value of the first attribute named exactly "control"; a later one is never consulted.
std::optional<std::string> first_control(const std::vector<SdpAttribute>& attributes) {
  for (const SdpAttribute& attribute : attributes) {
    if (attribute.name == "control") return attribute.value;
  }
  return std::nullopt;
}

// The base URL and the text it was read from, as written.
struct BaseUrl {
  // `text` is a view of one of the caller's strings and must not outlive it; analyze_sdp copies it
  // before returning.
  url::Url url;
  std::string_view text;
};

// Content-Base, else Content-Location, else the request URL; the request URL again when the
// chosen text is no absolute URL.
Result<BaseUrl> chosen_base(std::string_view request_url, std::optional<std::string_view> content_base,
                            std::optional<std::string_view> content_location) {
  const std::string_view chosen = content_base ? *content_base
                                  : content_location ? *content_location
                                                     : request_url;
  // Just one header is tried. A Content-Base that does not parse falls straight back to the
  // request URL, even if a Content-Location was given.
  if (auto base = url::Url::parse(chosen); base.ok()) return BaseUrl{std::move(*base), chosen};
  auto fallback = url::Url::parse(request_url);
  if (fallback.ok()) return BaseUrl{std::move(*fallback), request_url};
  return fail("invalid SDP base URL: " + fallback.error_text());
}

}  // namespace

std::optional<std::uint8_t> parse_payload_type(std::string_view token) {
  const auto value = parse_u32(token);
  // The range is checked before narrowing; otherwise 256 would wrap to 0 and be taken for PCMU.
  if (!value || *value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// For "rtpmap", the value "96 H264/90000" becomes entry 96 with "H264/90000". Values without a
// space or with an unreadable number are skipped without an error, and a later line for the same
// payload type replaces the earlier one.
std::map<std::uint8_t, std::string> payload_attribute_map(const SdpMediaSection& section,
                                                          std::string_view attribute_name) {
  std::map<std::uint8_t, std::string> map;
  for (const SdpAttribute& attribute : section.attributes) {
    if (attribute.name != attribute_name || !attribute.value) continue;
    const std::string_view value = *attribute.value;
    const auto space = value.find(' ');
    if (space == std::string_view::npos) continue;
    const auto payload_type = parse_payload_type(value.substr(0, space));
    if (!payload_type) continue;
    map.insert_or_assign(*payload_type, std::string(trim_unicode_whitespace(value.substr(space + 1))));
  }
  return map;
}

// "Packetization-Mode=1; foo" gives one entry, "packetization-mode" with "1". Names are lowercased
// because build_track looks them up in lowercase, pieces without '=' are dropped, and the last of
// several equal names wins.
std::map<std::string, std::string> fmtp_parameters(std::string_view fmtp) {
  std::map<std::string, std::string> params;
  std::string_view rest = fmtp;
  while (true) {
    const auto semicolon = rest.find(';');
    const std::string_view piece = trim_unicode_whitespace(rest.substr(0, semicolon));
    // Splitting at the first '=' leaves base64 padding in the value: "sprop-sps=QgE=" gives
    // "QgE=".
    const auto equals = piece.find('=');
    if (equals != std::string_view::npos) {
      params.insert_or_assign(common::ascii_lowercase(trim_unicode_whitespace(piece.substr(0, equals))),
                              std::string(trim_unicode_whitespace(piece.substr(equals + 1))));
    }
    // Must come before the prefix is removed: npos + 1 wraps to 0, so the loop would read the same
    // piece forever.
    if (semicolon == std::string_view::npos) return params;
    rest.remove_prefix(semicolon + 1);
  }
}

// Empty items are dropped, so "a,,b" gives two items and "b" is the second one for the positional
// fallback in take_parameter_sets.
std::vector<std::string> split_parameter_sets(std::string_view value) {
  std::vector<std::string> items;
  std::string_view rest = value;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view item = trim_unicode_whitespace(rest.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) return items;
    rest.remove_prefix(comma + 1);
  }
}

// Text that fails as padded base64 is tried again with its trailing '=' removed, which admits
// senders that leave padding out or add too much. Nothing is returned only when both attempts
// fail; callers must still expect an empty result.
std::optional<common::Bytes> decode_base64_lenient(std::string_view text) {
  std::string_view trimmed = trim_unicode_whitespace(text);
  if (auto padded = common::decode_padded(trimmed); padded.ok()) return std::move(*padded);
  while (!trimmed.empty() && trimmed.back() == '=') trimmed.remove_suffix(1);
  if (auto unpadded = common::decode_unpadded(trimmed); unpadded.ok()) return std::move(*unpadded);
  return std::nullopt;
}

// "*" stands for the base itself. A missing control, or a URL that does not parse, gives nothing.
// An absolute RTSP URL is returned exactly as received, while a joined one comes back in the
// parser's own form.
std::optional<std::string> resolve_control(const url::Url& base,
                                           const std::optional<std::string>& control) {
  if (!control) return std::nullopt;
  if (*control == "*") return base.href();
  if (names_itself(*control)) {
    if (!url::Url::parse(*control).ok()) return std::nullopt;
    return *control;
  }
  // Cameras are built against FFmpeg, GStreamer and live555, which all append a relative
  // control to the whole base: rtsp://h/cam1 with streamid=0 is rtsp://h/cam1/streamid=0,
  // and a base with a query keeps it ahead of the control.
  std::string joined = base.href();
  // Without a '#', find gives npos, and erase would throw on a position past the end; the minimum
  // turns that case into erasing nothing.
  joined.erase(std::min(joined.find('#'), joined.size()));
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += *control;
  auto parsed = url::Url::parse(joined);
  if (!parsed.ok()) return std::nullopt;
  return parsed->href();
}

// Differs from resolve_control in two ways: a text that parses as a URL of whatever scheme is kept
// as it is, and a relative one is combined with the base by the URL parser instead of being
// appended to it.
std::optional<std::string> resolve_control_as_reference(const url::Url& base,
                                                        const std::optional<std::string>& control) {
  if (!control) return std::nullopt;
  if (*control == "*") return base.href();
  if (url::Url::parse(*control).ok()) return *control;
  auto resolved = url::Url::parse(*control, &base);
  if (!resolved.ok()) return std::nullopt;
  return resolved->href();
}

// Picks the same base as analyze_sdp, so a control resolved against it agrees with the tracks.
Result<url::Url> control_base_url(std::string_view request_url, std::optional<std::string_view> content_base,
                                  std::optional<std::string_view> content_location) {
  auto base = chosen_base(request_url, content_base, content_location);
  if (!base.ok()) return base.error();
  return std::move(base->url);
}

Result<SdpAnalysis> analyze_sdp(std::string_view body, std::string_view request_url,
                                std::optional<std::string_view> content_base,
                                std::optional<std::string_view> content_location) {
  auto description = parse_session_description(body);
  if (!description.ok()) return fail("SDP parse failed: " + description.error_text());
  auto base = chosen_base(request_url, content_base, content_location);
  if (!base.ok()) return base.error();

  SdpAnalysis analysis;
  const auto session_control = first_control(description->session_attributes);
  // "*", a missing control and one that cannot be resolved all end in the base text as it was
  // written, not in its re-serialized href().
  const auto aggregate = session_control && *session_control != "*" ? resolve_control(base->url, session_control)
                                                                      : std::nullopt;
  analysis.aggregate_control = aggregate.value_or(std::string(base->text));

  const auto& sections = description->media_sections;
  for (std::size_t index = 0; index < sections.size(); ++index) {
    const SdpMediaSection& section = sections[index];
    const auto control = first_control(section.attributes);
    // Resolved against the base URL, not against the session's aggregate control.
    const auto resolved = resolve_control(base->url, control);
    const auto rtpmaps = payload_attribute_map(section, "rtpmap");
    const auto fmtps = payload_attribute_map(section, "fmtp");
    for (std::string_view token : split_formats(section.formats)) {
      analysis.tracks.push_back(build_track(index, section, token, control, resolved, rtpmaps, fmtps));
    }
  }
  return analysis;
}

// Fails just as analyze_sdp does; the aggregate control is dropped.
Result<std::vector<SdpTrack>> parse_sdp_tracks(std::string_view body, std::string_view request_url,
                                               std::optional<std::string_view> content_base,
                                               std::optional<std::string_view> content_location) {
  auto analysis = analyze_sdp(body, request_url, content_base, content_location);
  if (!analysis.ok()) return analysis.error();
  return std::move(analysis->tracks);
}

}  // namespace korvane::rtsp::sdp
