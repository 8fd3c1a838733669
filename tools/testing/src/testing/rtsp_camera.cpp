/*
 * Starts helper scripts as child processes that play RTSP peers, and talks to them in lines of
 * text. Each derived constructor only builds a command line; the LoopbackPeer constructor launches
 * it and takes the port from the first line printed, so the object is usable only once ok() is
 * true. After that, each query writes one command and reads its whole answer before returning,
 * since all queries share one stream of lines. Failed queries come back as an empty optional or
 * false.
 */
#include "testing/rtsp_camera.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace korvane::testing {
namespace {

constexpr std::string_view kPasswordVariable = "KORVANE_TEST_RTSP_PASSWORD";
// Starting GStreamer and its encoders can take a while on a loaded machine.
constexpr std::chrono::seconds kStartLimit{30};

std::string script(const char* name) { return std::string(KORVANE_SOURCE_DIR) + "/tools/testing/" + name; }

// The switch has no default, so a compiler that checks enum switches can point out a new
// CameraAuth value; until it gets a case, such a value would be passed as "none".
const char* auth_name(CameraAuth auth) {
  switch (auth) {
    case CameraAuth::basic:
      return "basic";
    case CameraAuth::digest:
      return "digest";
    case CameraAuth::none:
      break;
  }
  return "none";
}

std::vector<std::string> camera_arguments(const CameraOptions& options) {
  std::vector<std::string> argv{kSystemPython,
                                script("gst_rtsp_server.py"),
                                "--auth",
                                auth_name(options.auth),
                                "--gop",
                                std::to_string(options.gop_frames),
                                "--lifetime",
                                std::to_string(options.lifetime_seconds),
                                "--size",
                                options.size,
                                "--fps",
                                std::to_string(options.fps),
                                "--bitrate",
                                std::to_string(options.bitrate_kbits),
                                "--pattern",
                                options.pattern,
                                "--port",
                                std::to_string(options.port)};
  // The password is deliberately absent from these arguments; the RtspCamera constructor passes it
  // separately.
  if (options.auth != CameraAuth::none) argv.insert(argv.end(), {"--user", options.user});
  if (options.tcp_only) argv.insert(argv.end(), {"--protocols", "tcp"});
  if (options.udp_only) argv.insert(argv.end(), {"--protocols", "udp"});
  if (options.shared) argv.push_back("--shared");
  for (const std::string& path : options.h264_paths) argv.insert(argv.end(), {"--h264-path", path});
  return argv;
}

std::vector<std::string> relative_control_arguments(const RelativeControlOptions& options) {
  std::vector<std::string> argv{kSystemPython, script("relative_control_rtsp_server.py"), "--lifetime",
                                std::to_string(options.lifetime_seconds)};
  if (options.hold_play) argv.push_back("--hold-play");
  return argv;
}

}  // namespace

std::optional<std::string> rtsp_camera_missing() {
  if (::access(kSystemPython, X_OK) != 0) {
    return std::string(kSystemPython) +
           " is missing; install python3-gi and gir1.2-gst-rtsp-server-1.0 to run the live RTSP tests";
  }
  // Two different failures follow: a non-empty failure means the check itself did not run
  // properly, while a non-zero status means Python ran but the import did not succeed.
  const auto run = run_python("import gi; gi.require_version('GstRtspServer', '1.0'); "
                              "from gi.repository import GstRtspServer",
                              {}, {.standard_error = StandardError::discard});
  if (!run.failure.empty()) return run.failure;
  if (run.status != 0) {
    return std::string(kSystemPython) +
           " cannot import GstRtspServer from gi; install python3-gi and gir1.2-gst-rtsp-server-1.0 to run "
           "the live RTSP tests";
  }
  return std::nullopt;
}

// Does not throw for a peer that fails to start or report: each early return leaves port_ at 0,
// which makes ok() false, and puts the reason in error_.
LoopbackPeer::LoopbackPeer(std::vector<std::string> argv, const ProcessOptions& options)
    : process_(ChildProcess::start(std::move(argv), options)) {
  if (!process_.started()) {
    error_ = process_.failure();
    return;
  }
  const auto line = process_.read_line(kStartLimit);
  constexpr std::string_view prefix = "PORT ";
  if (!line) {
    error_ = "the peer printed no PORT line within " + std::to_string(kStartLimit.count()) + " s";
    return;
  }
  // rfind with position 0 matches only at the start of the line. "PORT 8554" is parsed from offset
  // 5 and gives 8554; a line without the prefix, or with no digits after it, gives 0 and is
  // rejected below. The range check must precede the cast, which would turn 70000 into 4464.
  const long port = line->rfind(prefix, 0) == 0 ? std::strtol(line->c_str() + prefix.size(), nullptr, 10) : 0;
  if (port <= 0 || port > 65535) {
    error_ = "unexpected first line from the peer: " + *line;
    return;
  }
  port_ = static_cast<std::uint16_t>(port);
}

// For "REQUESTS 2" it reads exactly two more lines, so the next command finds its own answer
// first. A count of 0 gives an empty vector, which differs from nullopt, the sign of a failed
// exchange.
std::optional<std::vector<std::string>> LoopbackPeer::ask_for_lines(const std::string& question,
                                                                    std::string_view count_prefix) {
  if (!process_.write_line(question)) return std::nullopt;
  const auto count_line = process_.read_line(std::chrono::seconds(10));
  if (!count_line || count_line->rfind(count_prefix, 0) != 0) return std::nullopt;
  std::vector<std::string> lines(static_cast<std::size_t>(std::atoi(count_line->c_str() + count_prefix.size())));
  for (std::string& line : lines) {
    // Every line gets its own ten seconds, so a long answer may take longer in total. If one fails
    // to come, the lines already read are dropped.
    auto next = process_.read_line(std::chrono::seconds(10));
    if (!next) return std::nullopt;
    line = std::move(*next);
  }
  return lines;
}

std::string LoopbackPeer::url(const std::string& path) const {
  return "rtsp://127.0.0.1:" + std::to_string(port_) + path;
}

RtspCamera::RtspCamera(const CameraOptions& options)
    : LoopbackPeer(camera_arguments(options),
                   {.environment = {std::string(kPasswordVariable) + "=" + options.password}}) {}

// "SESSIONS 2" gives 2. Callers must tell 0, no sessions held, from nullopt, no valid answer.
std::optional<int> RtspCamera::sessions() {
  if (!process_.write_line("sessions")) return std::nullopt;
  const auto line = process_.read_line(std::chrono::seconds(10));
  constexpr std::string_view prefix = "SESSIONS ";
  if (!line || line->rfind(prefix, 0) != 0) return std::nullopt;
  return std::atoi(line->c_str() + prefix.size());
}

std::optional<std::vector<std::string>> RtspCamera::requests() { return ask_for_lines("user-agents", "USER-AGENTS "); }

RelativeControlCamera::RelativeControlCamera(const RelativeControlOptions& options)
    : LoopbackPeer(relative_control_arguments(options), {}) {}

std::optional<std::vector<std::string>> RelativeControlCamera::requests() {
  return ask_for_lines("requests", "REQUESTS ");
}

std::optional<std::string> RelativeControlCamera::wait_for(const std::string& method, std::chrono::seconds limit) {
  if (!process_.write_line("wait " + method + " " + std::to_string(limit.count()))) return std::nullopt;
  // The peer is told the limit and does the waiting; the extra ten seconds let its own answer
  // arrive first. With a limit of 5 s, this read waits up to 15 s.
  const auto line = process_.read_line(limit + std::chrono::seconds(10));
  constexpr std::string_view prefix = "SEEN ";
  if (!line || line->rfind(prefix, 0) != 0) return std::nullopt;
  return line->substr(prefix.size());
}

bool RelativeControlCamera::wait_for_packets(int count, std::chrono::seconds limit) {
  if (!process_.write_line("wait-packets " + std::to_string(count) + " " + std::to_string(limit.count()))) {
    return false;
  }
  const auto line = process_.read_line(limit + std::chrono::seconds(10));
  // The answer carries no value, so the whole line must match, not just a prefix.
  return line && *line == "PACKETS";
}

// The target port must be known beforehand, so the camera is started first; port() and url() here
// give the proxy's own address, not the camera's.
BlackHoleProxy::BlackHoleProxy(std::uint16_t camera_port)
    : LoopbackPeer({kSystemPython, script("rtsp_black_hole_proxy.py"), "--target", std::to_string(camera_port)},
                   {}) {}

NotRtspPeer::NotRtspPeer(Mode mode, int lifetime_seconds)
    : LoopbackPeer({kSystemPython, script("not_rtsp_peer.py"), "--mode", mode == Mode::http ? "http" : "silent",
                    "--lifetime", std::to_string(lifetime_seconds)},
                   {}) {}

// Returns 0 if any socket call fails. The number is not reserved after the return, so use it soon.
std::uint16_t closed_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  // sin_port stays 0 from the initialiser, which makes bind pick a free port; getsockname then
  // reads back which one. Without a listen call, the socket never accepts connections.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace korvane::testing
