/*
 * Writes the commands a reader can paste to repeat the stream test with other tools. The session's
 * target is redacted, percent-encoded and, if the camera asked for credentials, given a
 * placeholder login. That one URL and one choice between TCP and UDP then feed all the recipes, so
 * they test the same path. The PDF report prints a leading part of the list by position, so the
 * order of the recipes matters outside this code too.
 */
#include "backend/export/recipes.hpp"

#include "backend/export/redaction.hpp"
#include "common/ascii.hpp"

namespace korvane::backend::exports {
namespace {

constexpr std::string_view kRtspScheme = "rtsp://";

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that pass unencoded into a command. The four left out of the kept set have a meaning
// where the URL lands: "$" and "!" to a shell inside double quotes, "'" as the end of the Python
// string, and "#" as the start of a go2rtc option.
bool stays_as_is(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Unreserved and reserved, less "$", "'", "!" and "#".
  static constexpr std::string_view kKept = "-._~:/?[]@&()*+,;=";
  return kKept.find(c) != std::string_view::npos;
}

// The target with "<USER>:<PASS>@" after the scheme when the camera asked for credentials,
// or the placeholder URL when the session has no RTSP target.
std::string recipe_url(const domain::StreamSession& session) {
  // Encoding comes before the login is added, since the angle brackets of "<USER>" would otherwise
  // turn into %3C and %3E.
  const std::string target = command_safe_url(redacted_display_target(session));
  // Targets such as the file name of a capture fail this test and get the placeholder. The
  // comparison is case-sensitive.
  if (!target.starts_with(kRtspScheme)) return std::string(kPlaceholderUrl);
  if (!session.auth_used) return target;
  return std::string(kRtspScheme) + "<USER>:<PASS>@" + target.substr(kRtspScheme.size());
}

// A dual probe in which only TCP worked settles the choice. Otherwise the transport text decides,
// in either letter case, so "RTP/AVP/TCP" gives TCP and a text without "TCP" gives UDP.
bool uses_tcp(const domain::StreamSession& session) {
  if (session.dual_transport && session.dual_transport->tcp_ok && !session.dual_transport->udp_ok) return true;
  return common::ascii_ifind(session.transport_used, "TCP") != std::string_view::npos;
}

// Codecs other than H.265, including an unknown one, fall back to the H.264 elements.
std::string_view depayloader(common::VideoCodec codec) {
  if (codec == common::VideoCodec::H265) {
    return "rtph265depay ! h265parse";
  }
  return "rtph264depay ! h264parse";
}

}  // namespace

// Works byte by byte, so a UTF-8 character becomes one escape per byte: "é" turns into %C3%A9. A
// space becomes %20 and a double quote %22.
std::string command_safe_url(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    // A percent sign that already starts an escape is kept, so "%20" does not become "%2520". A
    // lone one, as in "50%", becomes "%25".
    const bool escape_kept = c == '%' && i + 2 < url.size() && is_hex_digit(url[i + 1]) && is_hex_digit(url[i + 2]);
    if (stays_as_is(c) || escape_kept) {
      out += c;
      continue;
    }
    // The cast keeps bytes above 0x7F from being negative, which would make the shift index
    // outside the table.
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

std::vector<VerificationRecipe> verification_recipes(const domain::StreamSession& session) {
  const std::string url = recipe_url(session);
  const bool tcp = uses_tcp(session);
  const std::string transport = tcp ? "tcp" : "udp";
  const std::string protocols = tcp ? "protocols=tcp" : "protocols=udp";
  // For go2rtc the options follow the URL after "#". TCP goes through its ffmpeg source, which can
  // pass on the transport flag; UDP uses the URL directly with the back channel turned off.
  const std::string source = tcp ? "ffmpeg:" + url + "#video=copy#raw=-rtsp_transport tcp" : url + "#backchannel=0";

  std::vector<VerificationRecipe> recipes;
  recipes.reserve(5);
  recipes.push_back({
      "FFmpeg",
      "Verify clean decode & remux",
      "ffmpeg -loglevel warning -rtsp_transport " + transport + " -fflags +genpts -i \"" + url +
          "\" -t 10 -c copy -f null -",
      tcp ? "Forces TCP interleaved transport to bypass UDP drops/NAT and checks bitstream continuity."
          : "Checks continuous stream reception and timestamp monotonicity over UDP.",
  });
  recipes.push_back({
      "FFprobe",
      "Inspect frame types & GOP cadence",
      "ffprobe -v error -rtsp_transport " + transport +
          " -select_streams v:0 -show_entries frame=pict_type,pkt_pts_time,pkt_size -of csv=p=0 \"" + url +
          "\" | head -n 60",
      "Prints exact I/P/B frame intervals to verify camera GOP settings.",
  });
  recipes.push_back({
      "OpenCV",
      "Python AI pipeline capture (no hang)",
      "OPENCV_FFMPEG_CAPTURE_OPTIONS=\"rtsp_transport;" + transport +
          "|timeout;5000000\" python3 -c \"import cv2; cap=cv2.VideoCapture('" + url +
          "', cv2.CAP_FFMPEG); print('opened:', cap.isOpened(), cap.read()[0])\"",
      "Pins OpenCV FFmpeg transport + 5s socket timeout (FFmpeg 5+ `timeout` option) so inference workers never "
      "deadlock.",
  });
  recipes.push_back({
      "GStreamer",
      "Low-latency RTSP depay pipeline",
      "gst-launch-1.0 rtspsrc location=\"" + url + "\" " + protocols + " latency=150 ! " +
          std::string(depayloader(session.video_codec())) + " ! fakesink silent=false",
      "Tests depayloader and parser stability with explicit 150 ms jitter buffer.",
  });
  recipes.push_back({
      "go2rtc",
      "Frigate / Home Assistant stream config",
      "streams:\n  camera_main:\n    - " + source,
      "Valid go2rtc/Frigate stream config matching the verified transport path.",
  });
  return recipes;
}

}  // namespace korvane::backend::exports
