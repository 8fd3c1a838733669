#pragma once
// Real RTSP peers for live tests, on 127.0.0.1 only: GStreamer's RTSP server
// (tools/testing/gst_rtsp_server.py), a camera that expects controls appended to the request
// URL (tools/testing/relative_control_rtsp_server.py) and a proxy in front of a camera that
// sends UDP media into a black hole (tools/testing/rtsp_black_hole_proxy.py). Each stops when
// its handle goes.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/process.hpp"

namespace korvane::testing {

enum class CameraAuth { none, basic, digest };

struct CameraOptions {
  CameraAuth auth = CameraAuth::none;
  std::string user{};
  std::string password{};  // handed over in the environment: any user can read a command line
  bool tcp_only = false;   // refuses UDP transports (SETUP answers 461)
  bool udp_only = false;   // refuses TCP-interleaved transports (SETUP answers 461)
  bool shared = false;     // one encoder for every client instead of one each
  int gop_frames = 30;     // frames between key frames
  std::string size = "320x240";
  int fps = 15;
  int bitrate_kbits = 256;
  std::string pattern = "ball";  // videotestsrc pattern; "snow" fills the bit rate
  // The camera ends with its test; this bounds only one left behind, and is no shorter than a
  // window test's time-out, so that a test slowed down by a loaded machine keeps its camera.
  int lifetime_seconds = 900;
  std::uint16_t port = 0;  // 0: a free one; a test that brings a camera back asks for its old port
  // More paths that serve /h264's stream, where a vendor's camera serves it ("/s0" at port 7447).
  std::vector<std::string> h264_paths{};
};

// Why the camera cannot run here, or nothing when it can. Tests skip only for this reason;
// CI installs the packages, so there they always run.
std::optional<std::string> rtsp_camera_missing();

// A peer that prints "PORT <n>" first.
class LoopbackPeer {
 public:
  bool ok() const { return port_ != 0; }
  const std::string& error() const { return error_; }
  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;

 protected:
  LoopbackPeer(std::vector<std::string> argv, const ProcessOptions& options);
  // Writes `question` and reads the answer "<count_prefix><n>" and the n lines after it.
  std::optional<std::vector<std::string>> ask_for_lines(const std::string& question, std::string_view count_prefix);
  ChildProcess process_;

 private:
  std::uint16_t port_ = 0;
  std::string error_;
};

class RtspCamera : public LoopbackPeer {
 public:
  // Serves /h264, /h265 and /av (H.264 with PCMU audio), 320x240 at 15 frames a second.
  explicit RtspCamera(const CameraOptions& options = {});

  // The number of RTSP sessions the camera still holds.
  std::optional<int> sessions();
  // Every request received so far, in order, as "<METHOD> <User-Agent>" ("-" without one).
  std::optional<std::vector<std::string>> requests();
};

struct RelativeControlOptions {
  bool hold_play = false;  // PLAY is never answered
  int lifetime_seconds = 120;
};

// A camera built against FFmpeg-like clients (tools/testing/relative_control_rtsp_server.py):
// DESCRIBE without Content-Base, the relative control "streamid=0", and SETUP served only at
// the request URL with "/streamid=0" appended; H.264 over UDP or interleaved TCP.
class RelativeControlCamera : public LoopbackPeer {
 public:
  explicit RelativeControlCamera(const RelativeControlOptions& options = {});

  // Every request received so far, in order, as "<METHOD> <URI> <Session or ->".
  std::optional<std::vector<std::string>> requests();
  // The first request of `method` in that form, once it has come; nothing when it has not
  // come within `limit`.
  std::optional<std::string> wait_for(const std::string& method, std::chrono::seconds limit);
  // Waits until the camera has sent `count` RTP packets, within `limit`.
  bool wait_for_packets(int count, std::chrono::seconds limit);
};

class BlackHoleProxy : public LoopbackPeer {
 public:
  explicit BlackHoleProxy(std::uint16_t camera_port);
};

// A peer at an RTSP URL that is no camera (tools/testing/not_rtsp_peer.py): a web server, or
// a listener that never answers.
class NotRtspPeer : public LoopbackPeer {
 public:
  enum class Mode { http, silent };
  explicit NotRtspPeer(Mode mode, int lifetime_seconds = 120);
};

// A loopback port where nothing listens (taken from the system, then let go).
std::uint16_t closed_loopback_port();

}  // namespace korvane::testing
