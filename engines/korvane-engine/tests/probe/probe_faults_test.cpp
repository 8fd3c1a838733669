// Faults met against real and hostile servers: what the probe sends, what it takes in and
// how long it may be held, each against a scripted server on 127.0.0.1.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "backend/probe/handshake.hpp"
#include "backend/probe/setup_transport.hpp"
#include "domain/metadata_keys.hpp"
#include "probe_harness.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using domain::FailureBoundary;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::uint16_t client_port_of(const ScriptedRequest& request) {
  const auto transport = request.header("Transport").value_or("");
  return static_cast<std::uint16_t>(std::stoi(transport.substr(transport.find("client_port=") + 12)));
}

// A UDP socket on 127.0.0.1 with a port of the system's choice.
struct UdpSender {
  UdpSender() {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    port = ntohs(local.sin_port);
  }
  ~UdpSender() { ::close(fd); }
  void send_to(std::uint16_t to_port, const std::vector<std::uint8_t>& datagram) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(to_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  int fd = -1;
  std::uint16_t port = 0;
};

std::string sdp_with_tracks(std::size_t count, std::string_view control_prefix) {
  std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Many\r\nt=0 0\r\n";
  for (std::size_t i = 0; i < count; ++i) {
    sdp += "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:" + std::string(control_prefix) +
           std::to_string(i) + "\r\n";
  }
  return sdp;
}

// ---- request line ----------------------------------------------------------------------

TEST(ProbeFaults, AnAbsoluteControlWithSpacesStaysOneTokenOfTheRequestLine) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method != "DESCRIBE") return false;
      const std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=S\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\n"
                              "a=rtpmap:96 H264/90000\r\na=control:" + server.url() +
                              "/track 1 RTSP/1.0%0D%0AEvil: yes\r\n";
      conn.reply(request, "200 OK", "Content-Type: application/sdp\r\n", sdp);
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  const auto requests = seen.all();
  const auto setup = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "SETUP"; });
  ASSERT_NE(setup, requests.end());
  EXPECT_EQ(setup->uri, server.url() + "/track%201%20RTSP/1.0%0D%0AEvil:%20yes");
  EXPECT_THAT(setup->raw, ::testing::StartsWith("SETUP " + setup->uri + " RTSP/1.0\r\n"));
  EXPECT_FALSE(setup->header("Evil"));
}

// ---- UDP senders -----------------------------------------------------------------------

TEST(ProbeFaults, UdpMediaComesOnlyFromTheServerPortsTheSetupReplyNamed) {
  Seen seen;
  UdpSender camera;
  UdpSender flood;  // the camera's own address, another port
  ScriptedServer server([&](ScriptedConnection& c, int) {
    std::uint16_t client_port = 0;
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method == "SETUP") {
        client_port = client_port_of(request);
        conn.reply(request, "200 OK",
                   "Transport: " + request.header("Transport").value_or("") + ";server_port=" +
                       std::to_string(camera.port) + "-" + std::to_string(camera.port + 1) + "\r\nSession: 9\r\n");
        return true;
      }
      if (request.method != "PLAY") return false;
      answer_normally(conn, request, server.url());
      std::uint16_t sequence = 0;
      for (int i = 0; i < 4; ++i) camera.send_to(client_port, rtp_packet(sequence++, 0, false, {0x65, 1, 2}));
      for (int i = 0; i < 50; ++i) flood.send_to(client_port, rtp_packet(static_cast<std::uint16_t>(5000 + i), 0, false, {0xff}));
      for (int i = 0; i < 4; ++i) camera.send_to(client_port, rtp_packet(sequence++, 0, false, {0x65, 1, 2}));
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()), true);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session->rtp_packets.size(), 8u);
  EXPECT_EQ(session->metadata.at("udp.rejected_datagrams"), "50");
  EXPECT_EQ(session->metadata.at("udp.kernel_dropped_datagrams"), "0");
  EXPECT_EQ(session->total_lost_packets(), 0u);
}

// The bytes waiting in the receive queue of the IPv4 UDP socket bound to `port`, as the
// kernel lists them; none when no such socket is open.
std::optional<unsigned long> udp_receive_queue(std::uint16_t port) {
  std::FILE* table = std::fopen("/proc/net/udp", "r");
  if (!table) return std::nullopt;
  char line[512];
  std::optional<unsigned long> queued;
  while (std::fgets(line, sizeof line, table)) {
    unsigned local_port = 0;
    unsigned long rx_queue = 0;
    if (std::sscanf(line, " %*d: %*x:%x %*x:%*x %*x %*x:%lx", &local_port, &rx_queue) == 2 && local_port == port) {
      queued = rx_queue;
    }
  }
  std::fclose(table);
  return queued;
}

// A burst sent before the PLAY reply waits in the probe's socket until the capture starts;
// what does not fit is dropped by this computer's kernel, deterministically whatever the
// buffer's size. Those drops are no network loss: the stream's lost count holds only the
// one packet the camera really skipped afterwards.
TEST(ProbeFaults, DropsInOurOwnSocketBufferStayOutOfTheStreamsNetworkLoss) {
  constexpr std::uint16_t kBurst = 20'000;
  const std::vector<std::uint8_t> payload(1400, 0x41);
  Seen seen;
  UdpSender camera;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    std::uint16_t client_port = 0;
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method == "SETUP") client_port = client_port_of(request);
      if (request.method != "PLAY") return false;
      for (std::uint16_t sequence = 0; sequence < kBurst; ++sequence) {
        camera.send_to(client_port, rtp_packet(sequence, 0, false, payload));
      }
      answer_normally(conn, request, server.url());
      // Once the capture has drained what the socket kept, the camera goes on and skips kBurst + 2.
      const auto give_up = std::chrono::steady_clock::now() + 20s;
      while (udp_receive_queue(client_port).value_or(0) > 0 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(5ms);
      }
      for (const std::uint16_t sequence : {kBurst, std::uint16_t(kBurst + 1), std::uint16_t(kBurst + 3)}) {
        camera.send_to(client_port, rtp_packet(sequence, 3000, true, payload));
      }
      return true;
    });
  });
  auto request = request_for(server.url(), backend::shell::TransportPreference::Udp);
  request.probe_duration_secs = 3;  // room to drain the burst on a loaded machine
  // The PLAY answer follows the whole burst, whose sending alone may outlast a second there.
  request.connect_timeout_ms = 30'000;
  auto session = run_leg(request, true);
  ASSERT_TRUE(session.ok());
  const std::uint64_t dropped_here = std::stoull(session->metadata.at(domain::metadata_keys::kKernelDrops));
  ASSERT_GT(dropped_here, 0u) << "the burst fitted into the socket buffer";
  ASSERT_NE(finding(*session, "udp-local-receive-drops"), nullptr);

  ASSERT_EQ(session->rtp_metrics.size(), 1u);
  const auto& stream = session->rtp_metrics[0];
  EXPECT_EQ(stream.packet_count + dropped_here + 1, kBurst + 4u);  // every packet is received, dropped or lost
  EXPECT_EQ(stream.lost_packets, 1u);
  EXPECT_DOUBLE_EQ(stream.loss_ratio_pct, 100.0 / static_cast<double>(stream.packet_count + 1));
  EXPECT_EQ(session->total_lost_packets(), 1u);
  const auto* loss = finding(*session, "network-rtp-loss-cascade");
  ASSERT_NE(loss, nullptr);
  EXPECT_THAT(loss->title, ::testing::StartsWith("RTP packet loss (1 lost, "));
}

// ---- bounds of the handshake -------------------------------------------------------------

TEST(ProbeFaults, AnSdpWithThousandsOfTracksGetsAFewSetups) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method != "DESCRIBE") return false;
      conn.reply(request, "200 OK", "Content-Type: application/sdp\r\nContent-Base: " + server.url() + "/\r\n",
                 sdp_with_tracks(5000, "track"));
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()), true);
  ASSERT_TRUE(session.ok());
  const auto methods = seen.methods();
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "SETUP"), backend::probe::kMaxSetupTracks);
  EXPECT_EQ(session->metadata.at(domain::metadata_keys::kTracksNotSetUp), std::to_string(5000 - backend::probe::kMaxSetupTracks));
  EXPECT_EQ(methods.back(), "TEARDOWN");
}

TEST(ProbeFaults, ASlowServerCannotStretchTheHandshakeBeyondItsBudget) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      // Each answer comes in time for its request, but there are many of them.
      std::this_thread::sleep_for(700ms);
      if (request.method != "DESCRIBE") return false;
      conn.reply(request, "200 OK", "Content-Type: application/sdp\r\nContent-Base: " + server.url() + "/\r\n",
                 sdp_with_tracks(16, "track"));
      return true;
    });
  });
  const auto started = std::chrono::steady_clock::now();
  auto session = run_leg(request_for(server.url()));  // time-out 1000 ms: 8 s for the handshake
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(session.ok());
  const auto* failure = finding(*session, "live-handshake-failure");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->detail, "SETUP timed out");
  EXPECT_LT(took, 20s);  // 18 answers at 0.7 s would take 12.6 s; loose for a loaded machine
  const auto methods = seen.methods();
  EXPECT_LT(std::count(methods.begin(), methods.end(), "SETUP"), 16);
}

// With one descriptor left, every attempt gets its RTP socket and no RTCP socket: each attempt
// closes its RTP socket again and the allocation ends after the last one.
TEST(ProbeFaults, RunningOutOfDescriptorsEndsThePortPairAllocation) {
  asio::io_context runtime(1);
  {
    // The runtime's own descriptors (the reactor's) come before the limit is tightened.
    asio::ip::udp::socket warm_up(runtime);
    warm_up.open(asio::ip::udp::v4());
  }
  std::optional<Result<backend::probe::SocketPair>> bound;
  bool descriptor_back = false;
  auto bind = [&]() -> asio::awaitable<void> {
    // Only one more descriptor may be opened: the RTP socket gets it, the RTCP socket cannot.
    std::vector<int> free_numbers;
    for (int fd = 0; free_numbers.size() < 2; ++fd) {
      if (!std::filesystem::exists("/proc/self/fd/" + std::to_string(fd))) free_numbers.push_back(fd);
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(free_numbers[1]);
    ::setrlimit(RLIMIT_NOFILE, &tight);
    bound.emplace(co_await backend::probe::bind_port_pair(asio::ip::make_address_v4("127.0.0.1")));
    const int again = ::socket(AF_INET, SOCK_DGRAM, 0);
    descriptor_back = again >= 0;
    if (again >= 0) ::close(again);
    ::setrlimit(RLIMIT_NOFILE, &saved);
  };
  asio::co_spawn(runtime, bind(), asio::detached);
  runtime.run();
  ASSERT_TRUE(bound);
  ASSERT_FALSE(bound->ok());
  EXPECT_EQ(bound->error_text(), "could not allocate consecutive UDP RTP/RTCP client ports");
  EXPECT_TRUE(descriptor_back) << "the last attempt's RTP socket was not closed";
}

// ---- busy servers ----------------------------------------------------------------------

struct BusyCase {
  std::string name;
  std::vector<std::string> retry_after;  // per 503 answer; "-" for none
  int answers_503;
  bool media;
  friend void PrintTo(const BusyCase& c, std::ostream* out) { *out << c.name; }
};

class ProbeBusyServer : public ::testing::TestWithParam<BusyCase> {};

TEST_P(ProbeBusyServer, A503OnDescribeIsAskedAgainOnceWithinTheTimeOut) {
  const auto& c = GetParam();
  Seen seen;
  int refused = 0;
  ScriptedServer server([&](ScriptedConnection& conn, int) {
    serve(conn, server.url(), seen, [&](ScriptedConnection& connection, const ScriptedRequest& request) {
      if (request.method != "DESCRIBE" || refused == c.answers_503) return false;
      const std::string& after = c.retry_after[static_cast<std::size_t>(refused++)];
      connection.reply(request, "503 Service Unavailable", after == "-" ? "" : "Retry-After: " + after + "\r\n");
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()), true);
  ASSERT_TRUE(session.ok());
  const auto methods = seen.methods();
  const bool retried = c.retry_after.front() != "60";
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "DESCRIBE"), retried ? 2 : 1);
  const auto* failure = finding(*session, "live-handshake-failure");
  if (c.media) {
    EXPECT_EQ(failure, nullptr);
    EXPECT_THAT(step_labels(*session), ElementsAre("TCP Connect", "OPTIONS", "DESCRIBE", "DESCRIBE", "SETUP", "PLAY"));
    // The busy answer stays in the transcript but is no failure of this session.
    for (const auto& f : session->findings) EXPECT_THAT(f.id, ::testing::Not(HasSubstr("503")));
  } else {
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->detail, "DESCRIBE failed (503)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeBusyServer,
    ::testing::Values(BusyCase{"RetryAfterZero", {"0"}, 1, true}, BusyCase{"NoRetryAfter", {"-"}, 1, true},
                      BusyCase{"HttpDate", {"Fri, 31 Dec 1999 23:59:59 GMT"}, 1, true},
                      BusyCase{"LongerThanTheTimeOut", {"60"}, 1, false},
                      BusyCase{"BusyTwice", {"0", "0"}, 2, false}),
    [](const auto& info) { return info.param.name; });

// ---- a huge DESCRIBE answer ----------------------------------------------------------------

// Stop while a DESCRIBE answer of the largest allowed body arrives at loopback speed, set
// once `stop_after` bytes of the body are out (all of them: right after the answer). The leg
// ends before the answer is analysed: neither the transcript, whose redaction is one pass
// over the 16 MiB, nor the SDP parser see it, and no SETUP follows.
struct LargeBodyStop {
  std::string name;
  std::uint64_t stop_after;
  friend void PrintTo(const LargeBodyStop& c, std::ostream* out) { *out << c.name; }
};

class ProbeLargeDescribe : public ::testing::TestWithParam<LargeBodyStop> {};

TEST_P(ProbeLargeDescribe, StopEndsTheLegBeforeTheAnswerIsAnalysed) {
  constexpr std::uint64_t kBody = 16 * 1024 * 1024 - 1;
  std::atomic<bool> cancel{false};
  std::chrono::steady_clock::time_point stopped_at;
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method != "DESCRIBE") return false;
      // Millions of short lines: the worst case for the transcript's redaction.
      std::string body = kH264Sdp;
      body.resize(kBody, '\n');
      conn.send("RTSP/1.0 200 OK\r\nCSeq: " + request.cseq() + "\r\nContent-Type: application/sdp\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n");
      for (std::uint64_t sent = 0; sent < body.size();) {
        const ssize_t n = ::send(conn.fd(), body.data() + sent, std::min<std::uint64_t>(body.size() - sent, 65'536),
                                 MSG_NOSIGNAL);
        if (n <= 0) return true;  // the client went away
        sent += static_cast<std::uint64_t>(n);
        if (sent >= GetParam().stop_after && !cancel) {
          stopped_at = std::chrono::steady_clock::now();
          cancel = true;
        }
      }
      return true;
    });
  });
  ProgressLog progress;
  auto request = request_for(server.url());
  request.connect_timeout_ms = 30'000;
  auto session = run_leg(request, false, progress, cancel);
  const auto answered = std::chrono::steady_clock::now() - stopped_at;
  ASSERT_TRUE(session.ok());
  const auto* failure = finding(*session, "live-handshake-failure");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->detail, "cancelled");
  for (const auto& message : session->messages) {
    EXPECT_FALSE(message.direction == "server -> client" && message.related_method == "DESCRIBE")
        << "the answer was analysed after Stop";
  }
  EXPECT_TRUE(session->sdp_tracks.empty());
  const auto methods = seen.methods();
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "SETUP"), 0);
  // Loose: the figure itself is measured by bench/probe_stop.
  EXPECT_LT(answered, 30s) << std::chrono::duration_cast<std::chrono::milliseconds>(answered).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Moments, ProbeLargeDescribe,
                         ::testing::Values(LargeBodyStop{"OneMiBIn", 1024 * 1024},
                                           LargeBodyStop{"WholeBodySent", 16 * 1024 * 1024 - 1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::testing
