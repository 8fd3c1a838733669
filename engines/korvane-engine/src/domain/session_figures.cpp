// The figures and labels of a session. The diagnosis, the A/B comparison and every report
// read these, so a figure means the same thing wherever it is shown.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/decimal.hpp"
#include "domain/stream_session.hpp"

namespace korvane::domain {
namespace {

// Sample sessions point at this made-up camera so that recipes and reports built from them
// show a realistic address without naming a real device.
constexpr std::string_view kSampleDisplayTarget = "rtsp://ipcam.example.com:554/Streaming/Channels/101";

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

StreamSession StreamSession::empty() {
  StreamSession session;
  session.session_id = "ready";
  return session;
}

std::string StreamSession::source_label() const {
  return std::visit(Overloaded{
                        [](const ProbeSource::Empty&) { return std::string("Live Camera Monitor"); },
                        [](const ProbeSource::Sample& s) { return s.scenario_name; },
                        [](const ProbeSource::LiveRtsp& s) { return s.sanitized_url; },
                        [](const ProbeSource::PacketCapture& s) { return s.file_name; },
                        [](const ProbeSource::SessionFile& s) { return s.file_name; },
                    },
                    source.value);
}

std::string StreamSession::display_target() const {
  return std::visit(Overloaded{
                        [](const ProbeSource::Empty&) { return std::string(); },
                        [](const ProbeSource::Sample&) { return std::string(kSampleDisplayTarget); },
                        [](const ProbeSource::LiveRtsp& s) { return s.sanitized_url; },
                        [](const ProbeSource::PacketCapture& s) { return "capture://" + s.file_name; },
                        [](const ProbeSource::SessionFile& s) { return "session://" + s.file_name; },
                    },
                    source.value);
}

std::uint64_t StreamSession::received_rtp_packets() const {
  if (rtp_metrics.empty()) return rtp_packets.size();
  std::uint64_t total = 0;
  for (const auto& m : rtp_metrics) total += m.packet_count;
  return total;
}

std::uint64_t StreamSession::total_lost_packets() const {
  std::uint64_t total = 0;
  for (const auto& m : rtp_metrics) total += m.lost_packets;
  return total;
}

double StreamSession::loss_ratio_pct() const {
  // Without metrics the stored rows are all that is known, and they show no loss.
  const std::uint64_t received = received_rtp_packets();
  const std::uint64_t lost = total_lost_packets();
  const std::uint64_t expected = received + lost;
  if (expected == 0) return 0.0;
  return static_cast<double>(lost) * 100.0 / static_cast<double>(expected);
}

// A stream's metric holds its jitter at the end of the capture, which may have settled long
// before; the telemetry series holds the jitter over the capture, as the scope draws it.
double StreamSession::peak_jitter_ms() const {
  double peak = 0.0;
  const auto take = [&peak](double jitter_ms) {
    if (!std::isnan(jitter_ms)) peak = std::max(peak, jitter_ms);
  };
  for (const auto& m : rtp_metrics) take(m.jitter_ms);
  for (const auto& point : telemetry) take(point.jitter_ms);
  return peak > 0.0 ? peak : 0.0;
}

double StreamSession::total_bitrate_kbps() const {
  double total = 0.0;
  for (const auto& m : rtp_metrics) {
    if (m.bitrate_kbps > 0.0) total += m.bitrate_kbps;  // false for NaN too
  }
  return total > 0.0 ? total : 0.0;
}

common::VideoCodec StreamSession::video_codec() const {
  return common::video_codec_named(video_spec.codec).value_or(common::VideoCodec::H264);
}

std::string StreamSession::codec_family() const { return video_codec() == common::VideoCodec::H265 ? "h265" : "h264"; }

std::optional<std::string> StreamSession::resolution_text() const {
  if (!video_spec.width || !video_spec.height) return std::nullopt;
  return std::to_string(*video_spec.width) + "\u00D7" + std::to_string(*video_spec.height);
}

std::string StreamSession::video_spec_summary() const {
  std::vector<std::string> parts;
  if (!video_spec.codec.empty() && video_spec.codec != "unknown") parts.push_back(video_spec.codec);
  if (auto resolution = resolution_text()) parts.push_back(std::move(*resolution));
  if (video_spec.profile) {
    parts.push_back(video_spec.level ? *video_spec.profile + "@" + *video_spec.level : *video_spec.profile);
  }
  if (video_spec.fps_estimate) parts.push_back(common::fixed(*video_spec.fps_estimate, 1) + " fps");
  if (parts.empty()) return "No video metadata";

  std::string summary = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) summary += " \u00B7 " + parts[i];
  return summary;
}

}  // namespace korvane::domain
