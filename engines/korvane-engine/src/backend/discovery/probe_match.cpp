/*
 * Builds the Probe datagram and turns an answer to it into a camera record with a suggested RTSP
 * URL. parse_probe_match first checks for a marker word, then reads XAddrs and Scopes through
 * element_text. The scope values are decoded, joined in lowercase and matched against a constant
 * vendor table, which supplies the display name and stream path. Missing elements lead to
 * fallbacks rather than failure, and nothing is kept between calls.
 */
#include "backend/discovery/probe_match.hpp"

#include <array>
#include <vector>

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::backend::discovery {
namespace {

constexpr std::string_view kNamePrefix = "onvif://www.onvif.org/name/";
constexpr std::string_view kHardwarePrefix = "onvif://www.onvif.org/hardware/";
constexpr std::string_view kManufacturerPrefix = "onvif://www.onvif.org/mfr/";

// `words` must be lowercase, because they are searched for in lowercased text. The views point at
// string literals, so a row owns no text.
struct VendorRow {
  std::vector<std::string_view> words;
  std::string_view vendor;
  std::string_view stream_path;
};

const std::array<VendorRow, 6>& vendor_rows() {
  // Order matters: parse_probe_match takes the first row with a hit. Words match anywhere in the
  // text, so a new one should be specific enough not to occur inside unrelated names.
  static const std::array<VendorRow, 6> rows = {{
      {{"hikvision", "ds-2"}, "Hikvision", "/Streaming/Channels/101"},
      {{"dahua", "amcrest", "ipc-h"}, "Dahua / Amcrest", "/cam/realmonitor?channel=1&subtype=0"},
      {{"axis"}, "Axis", "/axis-media/media.amp"},
      {{"reolink"}, "Reolink", "/h264Preview_01_main"},
      {{"tapo", "tp-link"}, "TP-Link Tapo", "/stream1"},
      {{"ubnt", "unifi"}, "UniFi Protect", "/s0"},
  }};
  return rows;
}

constexpr std::string_view kFallbackVendor = "ONVIF Camera";
constexpr std::string_view kFallbackPath = "/stream1";

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  // Each pass drops what it has consumed, so replacements are never searched again. `from` must
  // not be empty: it would be found at 0 forever without shortening the text.
  for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

// An unset field means the answer had no scope of that kind, which is what the fallbacks in
// parse_probe_match test for.
struct Scopes {
  std::optional<std::string> name;
  std::optional<std::string> hardware;
  std::optional<std::string> manufacturer;
};

Scopes read_scopes(std::string_view text) {
  Scopes scopes;
  const auto list = element_text(text, "Scopes").value_or("");
  for (auto scope : common::split_unicode_whitespace(list)) {
    const std::pair<std::string_view, std::optional<std::string>*> kinds[] = {
        {kNamePrefix, &scopes.name}, {kHardwarePrefix, &scopes.hardware}, {kManufacturerPrefix, &scopes.manufacturer}};
    for (auto [prefix, slot] : kinds) {
      // Only the prefix ignores case; the value keeps its own. A scope made of kNamePrefix and
      // "Front_Door" sets name to "Front Door". A later scope of the same kind replaces an earlier
      // one.
      if (common::ascii_istarts_with(scope, prefix)) {
        *slot = decode_scope_value(scope.substr(prefix.size()));
        break;
      }
    }
  }
  return scopes;
}

}  // namespace

std::string build_probe_message(std::string_view message_id) {
  std::string text;
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"\n";
  text += " xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\"\n";
  text += " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"\n";
  // The dn prefix is used only inside the text of d:Types, yet it must be declared here or the
  // type name there cannot be resolved.
  text += " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">\n";
  text += " <e:Header>\n";
  text += "  <w:MessageID>";
  text += message_id;
  text += "</w:MessageID>\n";
  text += "  <w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>\n";
  text += "  <w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action>\n";
  text += " </e:Header>\n";
  text += " <e:Body>\n";
  text += "  <d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe>\n";
  text += " </e:Body>\n";
  text += "</e:Envelope>";
  return text;
}

std::optional<std::string> element_text(std::string_view xml, std::string_view local_name) {
  std::string start_tag(local_name);
  // The search leaves out '<' so that "<d:XAddrs>" and "<XAddrs>" are both found by "XAddrs>".
  start_tag += '>';
  const auto start = xml.find(start_tag);
  if (start == std::string_view::npos) return std::nullopt;
  const auto content = start + start_tag.size();
  const auto end = xml.find("</", content);
  if (end == std::string_view::npos) return std::nullopt;
  const auto trimmed = common::trim_unicode_whitespace(xml.substr(content, end - content));
  // Blank content counts as missing, so callers need only one test before falling back.
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string decode_scope_value(std::string_view value) {
  std::string decoded = replace_all(value, "%20", " ");
  decoded = replace_all(decoded, "%2F", "/");
  decoded = replace_all(decoded, "%2f", "/");
  decoded = replace_all(decoded, "_", " ");
  // Trimming comes last because decoding can create outer blanks: "_Gate%201_" becomes " Gate 1 "
  // and then "Gate 1".
  return std::string(common::trim_unicode_whitespace(decoded));
}

std::optional<DiscoveredCamera> parse_probe_match(std::string_view text, std::string_view sender) {
  // One marker is enough, and the match is case-sensitive. Text that passes but has neither
  // element still yields a camera, with the fallback vendor and path.
  if (text.find("ProbeMatch") == std::string_view::npos && text.find("XAddrs") == std::string_view::npos &&
      text.find("onvif") == std::string_view::npos) {
    return std::nullopt;
  }
  DiscoveredCamera camera;
  if (const auto xaddrs = element_text(text, "XAddrs")) {
    const auto entries = common::split_unicode_whitespace(*xaddrs);
    // XAddrs may list several addresses; only the first is kept.
    if (!entries.empty()) camera.xaddr = std::string(entries.front());
  }
  // Whatever host XAddrs names, only the sender is known to exist: a suggested URL (and
  // later the user's credentials) never goes to another machine on an answer's word.
  camera.host = std::string(sender);

  const Scopes scopes = read_scopes(text);
  camera.hardware = scopes.hardware;
  // The blanks between the fields keep a word from matching across a boundary: "ax" followed by
  // "is" does not become "axis".
  const std::string haystack = common::ascii_lowercase(scopes.manufacturer.value_or("") + " " +
                                                     scopes.name.value_or("") + " " + scopes.hardware.value_or(""));
  std::string_view stream_path = kFallbackPath;
  // The advertised manufacturer stands unless a row matches below, which replaces it with the
  // table's spelling.
  camera.vendor = scopes.manufacturer.value_or(std::string(kFallbackVendor));
  for (const auto& row : vendor_rows()) {
    bool matched = false;
    for (auto word : row.words) matched = matched || haystack.find(word) != std::string::npos;
    if (matched) {
      camera.vendor = std::string(row.vendor);
      stream_path = row.stream_path;
      break;
    }
  }

  if (scopes.name) {
    camera.name = *scopes.name;
  } else if (scopes.hardware) {
    camera.name = *scopes.hardware;
  } else {
    // The vendor must be settled by now. With no usable scopes the name is "ONVIF Camera ("
    // followed by the sender and ")".
    camera.name = camera.vendor + " (" + camera.host + ")";
  }
  camera.rtsp_url = "rtsp://" + camera.host + ":554" + std::string(stream_path);
  return camera;
}

}  // namespace korvane::backend::discovery
