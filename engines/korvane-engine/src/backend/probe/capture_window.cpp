/*
 * Takes in media for a fixed number of seconds by repeating one short pass until the deadline,
 * Stop or, over TCP, the end of the control connection. A TCP pass reads one frame and sorts it by
 * channel number; a UDP pass empties the sockets of each pair in batches and sleeps briefly only
 * when nothing arrived. Both feed RTP to the packet pipeline and RTCP summaries to the leg's
 * builder, and share a Window with the deadline and packet count. Drop counts gathered while
 * draining go into the metadata after the loop.
 */
#include "backend/probe/capture_window.hpp"

#include <algorithm>
#include <array>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "backend/probe/packet_pipeline.hpp"
#include "backend/probe/udp_media_socket.hpp"
#include "domain/metadata_keys.hpp"
#include "rtcp/rtcp_summary.hpp"
#include "transport/frame_reader.hpp"

namespace korvane::backend::probe {
namespace {

// The longest a TCP pass waits for a frame, and so about how late the deadline and Stop are
// noticed on a silent connection.
constexpr std::chrono::milliseconds kTcpReadLimit{120};
constexpr std::chrono::milliseconds kUdpIdleWait{5};
constexpr std::chrono::milliseconds kProgressInterval{250};
// Limits on what one socket yields per pass, so that a busy stream cannot keep the other sockets,
// the deadline or Stop waiting.
constexpr int kRtpBatch = 64;
constexpr int kRtcpBatch = 16;
constexpr std::size_t kDatagramBytes = 65'535;

struct Window {
  LegContext& leg;
  bool udp;
  std::uint32_t secs;
  SteadyClock::time_point deadline;
  SteadyClock::time_point last_progress;
  // Counts RTP packets only; record_rtcp borrows the current value for its ids without raising it.
  std::uint64_t packets = 0;
};

// Loss that happened on this computer: the kernel had no room left in a socket's buffer.
domain::DiagnosticFinding local_drop_finding(std::uint64_t dropped) {
  domain::DiagnosticFinding finding;
  finding.id = "udp-local-receive-drops";
  finding.boundary = domain::FailureBoundary::Transport;
  finding.severity = domain::Severity::Warning;
  finding.confidence = 90;
  finding.title = "This computer dropped " + std::to_string(dropped) + " UDP datagrams";
  finding.detail = "The operating system discarded " + std::to_string(dropped) +
                   " received datagrams because the probe's socket buffer was full; they are counted apart from "
                   "network loss.";
  finding.root_cause = "The probing computer did not read its UDP sockets fast enough (CPU load or a small receive "
                       "buffer limit).";
  finding.fix_action = "Probe again on a less loaded machine, raise net.core.rmem_max, or use TCP interleaved.";
  return finding;
}

void record_rtcp(Window& window, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
  auto summary = media::rtcp::summarize_packet("rtcp-" + std::to_string(window.packets), channel, bytes);
  window.leg.builder.on_rtcp_packet(summary, window.leg.offset_ms());
}

void take_rtp(Window& window, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
  ++window.packets;
  ingest_rtp_packet(window.leg, window.packets, channel, bytes);
}

// The kernel stamps each datagram with the socket's drop count when it queues it, so drops
// that a datagram's count reveals came in just before it: they are the gap its stream shows
// there, lost on this computer rather than on the network.
void take_udp_rtp(Window& window, UdpPair& pair, std::span<const std::uint8_t> bytes) {
  take_rtp(window, pair.rtp_channel, bytes);
  // The SSRC sits in bytes 8 to 11 of the 12-byte fixed RTP header, high byte first. A shorter
  // datagram cannot name a stream, so the drops stay pending for the next one that can.
  if (pair.unattributed_rtp_drops == 0 || bytes.size() < 12) return;
  const std::uint32_t ssrc = std::uint32_t{bytes[8]} << 24 | std::uint32_t{bytes[9]} << 16 |
                             std::uint32_t{bytes[10]} << 8 | bytes[11];
  window.leg.builder.local_drops[ssrc] += pair.unattributed_rtp_drops;
  pair.unattributed_rtp_drops = 0;
}

void maybe_report(Window& window, ProgressReporter& progress) {
  const auto now = SteadyClock::now();
  if (now - window.last_progress < kProgressInterval) return;
  window.last_progress = now;
  // A pass may run past the deadline; the negative rest is raised to zero here.
  const auto remaining = std::max<std::chrono::duration<double>>(window.deadline - now, std::chrono::duration<double>(0));
  const std::uint64_t count = window.leg.builder.rtp_received();
  progress.report({"Capturing media (" + std::to_string(count) + " RTP pkts)...", count,
                   capture_fraction(remaining, window.secs),
                   window.udp ? shell::kStageUdpMedia : shell::kStageTcpMedia});
}

// One pass of a TCP window; false when the window must end.
asio::awaitable<bool> tcp_pass(Window& window) {
  const auto limit = SteadyClock::now() + kTcpReadLimit;
  auto read = co_await rtsp::transport::read_frame_until(window.leg.control, limit);
  // No frame within the limit ends the pass but not the window; the loop gets its turn to check
  // the deadline and Stop.
  if (!read) co_return true;
  // A read error or the end of the stream closes the window early, and what the builder already
  // holds is kept.
  if (!read->ok() || !read->value()) co_return false;
  auto* frame = std::get_if<rtsp::transport::InterleavedFrame>(&*read->value());
  if (!frame) co_return true;  // a message from the camera: dropped unanswered
  // A frame whose channel is in neither set is dropped without being counted.
  if (window.leg.rtp_channels.contains(frame->channel)) {
    take_rtp(window, frame->channel, frame->payload);
  } else if (window.leg.rtcp_channels.contains(frame->channel)) {
    record_rtcp(window, frame->channel, frame->payload);
  }
  co_return true;
}

// From the camera: the control connection's peer or a source a SETUP reply named, and from
// one of the server ports that reply named, when it named them.
bool from_camera(const LegContext& leg, const UdpPair& pair, const asio::ip::udp::endpoint& sender) {
  const auto address = sender.address();
  const bool known = address == leg.peer_ip ||
                     std::find(leg.media_sources.begin(), leg.media_sources.end(), address) != leg.media_sources.end();
  if (!known) return false;
  return !pair.server_ports || sender.port() == pair.server_ports->first || sender.port() == pair.server_ports->second;
}

// Takes up to `limit` ready datagrams; returns how many arrived from anyone.
template <typename OnDatagram>
int drain(Window& window, const UdpPair& pair, asio::ip::udp::socket& socket, std::uint32_t& kernel_drops,
          std::uint32_t* new_drops, std::vector<std::uint8_t>& buffer, int limit, OnDatagram&& on_datagram) {
  int arrived = 0;
  for (int i = 0; i < limit; ++i) {
    const std::uint32_t drops_before = kernel_drops;
    const auto datagram = receive_datagram(socket, buffer, kernel_drops);
    if (!datagram) break;
    // Counted before the sender is checked, so foreign traffic also keeps udp_pass from sleeping
    // while more may be queued.
    ++arrived;
    // The difference is what this datagram's stamp added: 5 before and 8 after gives 3. Unsigned
    // subtraction stays right across a wrap of the counter. A foreign datagram's share is added
    // too and waits for the next accepted RTP packet.
    if (new_drops) *new_drops += kernel_drops - drops_before;
    if (!from_camera(window.leg, pair, datagram->sender)) {
      ++window.leg.foreign_datagrams;
      continue;
    }
    // The span points into the shared buffer that the next receive overwrites, so the handler must
    // be done with the bytes when it returns.
    on_datagram(std::span<const std::uint8_t>(buffer.data(), datagram->size));
  }
  return arrived;
}

// Ends when the socket is readable or the idle wait is over, whichever is first. The tuple token
// turns the cancellation of the loser into a value instead of an exception.
asio::awaitable<void> wait_readable(asio::ip::udp::socket& socket) {
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer timer(co_await asio::this_coro::executor, kUdpIdleWait);
  const auto token = asio::experimental::as_tuple(asio::use_awaitable);
  co_await (socket.async_wait(asio::ip::udp::socket::wait_read, token) || timer.async_wait(token));
}

asio::awaitable<void> udp_pass(Window& window, std::vector<std::uint8_t>& buffer) {
  int arrived = 0;
  for (auto& pair : window.leg.udp_pairs) {
    arrived += drain(window, pair, pair.rtp, pair.rtp_kernel_drops, &pair.unattributed_rtp_drops, buffer, kRtpBatch,
                     [&](std::span<const std::uint8_t> bytes) { take_udp_rtp(window, pair, bytes); });
    arrived += drain(window, pair, pair.rtcp, pair.rtcp_kernel_drops, nullptr, buffer, kRtcpBatch,
                     [&](std::span<const std::uint8_t> bytes) { record_rtcp(window, pair.rtcp_channel, bytes); });
  }
  if (arrived > 0) co_return;
  if (!window.leg.udp_pairs.empty()) {
    // Only the first pair's RTP socket can end the wait early; data on the others is picked up
    // after the 5 ms at the latest.
    co_await wait_readable(window.leg.udp_pairs.front().rtp);
  } else {
    // Without any pair there is nothing to wait on, and the plain pause keeps the capture loop
    // from spinning.
    asio::steady_timer timer(co_await asio::this_coro::executor, kUdpIdleWait);
    co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
  }
}

}  // namespace

// With 4 s left of a 10 s window, 0.6 is done and the result is 0.3 + 0.65 * 0.6 = 0.69. The lower
// bound of 0.1 on the length avoids a division by zero for an empty window.
float capture_fraction(std::chrono::duration<double> remaining, std::uint32_t window_secs) {
  const float remaining_secs = static_cast<float>(remaining.count());
  const float length = std::max(static_cast<float>(window_secs), 0.1f);
  const float done = std::clamp(1.0f - remaining_secs / length, 0.0f, 1.0f);
  return 0.3f + 0.65f * done;
}

asio::awaitable<void> capture_window(LegContext& leg, std::uint32_t window_secs, bool udp,
                                     ProgressReporter& progress) {
  const auto start = SteadyClock::now();
  Window window{leg, udp, window_secs, start + std::chrono::seconds(window_secs), start};
  std::vector<std::uint8_t> buffer(kDatagramBytes);
  for (auto& pair : leg.udp_pairs) {
    std::error_code ignored;
    // A blocking receive on an empty socket would hold up the thread, and with it the deadline and
    // Stop.
    pair.rtp.non_blocking(true, ignored);
    pair.rtcp.non_blocking(true, ignored);
  }
  bool first = true;
  while (true) {
    // Reporting comes before the deadline test, so the packets of the last pass can still show up
    // in the progress.
    if (!first) maybe_report(window, progress);
    first = false;
    if (SteadyClock::now() >= window.deadline || leg.cancel.load()) break;
    if (udp) {
      co_await udp_pass(window, buffer);
    } else if (!co_await tcp_pass(window)) {
      break;
    }
  }
  if (udp) {
    leg.builder.metadata[domain::metadata_keys::kRejectedDatagrams] = std::to_string(leg.foreign_datagrams);
    std::uint64_t kernel_drops = 0;
    // Widened first, so that adding the 32-bit counters of several sockets cannot overflow.
    for (const auto& pair : leg.udp_pairs) kernel_drops += std::uint64_t{pair.rtp_kernel_drops} + pair.rtcp_kernel_drops;
    leg.builder.metadata[domain::metadata_keys::kKernelDrops] = std::to_string(kernel_drops);
    if (kernel_drops > 0) leg.builder.add_finding(local_drop_finding(kernel_drops));
  }
}

}  // namespace korvane::backend::probe
