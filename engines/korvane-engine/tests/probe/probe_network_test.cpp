// What the probe asks of the network besides the camera: name lookups (which may never
// answer), the NAT check's STUN servers (a setting) and the pairs of UDP client ports.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "backend/probe/setup_transport.hpp"
#include "common/unique_fd.hpp"
#include "probe_harness.hpp"
#include "stun/codec/address_attribute.hpp"
#include "stun/codec/message.hpp"
#include "testing/process.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using backend::probe::ProbeNetwork;
using network::resolve::LookupDone;

// A resolver that takes every lookup and never answers; the callbacks are kept so a test
// can answer late, after the probe gave up.
struct SilentResolver {
  std::mutex mutex;
  std::vector<LookupDone> unanswered;
  std::vector<std::string> hosts;

  network::resolve::HostResolver resolver() {
    return [this](const std::string& host, LookupDone done) {
      std::lock_guard lock(mutex);
      hosts.push_back(host);
      unanswered.push_back(std::move(done));
    };
  }
};

LegResult run_leg_with(const ProbeRequest& request, bool udp, const ProbeNetwork& network,
                       const std::atomic<bool>& cancel) {
  ProgressLog progress;
  asio::io_context runtime(1);
  std::optional<LegResult> result;
  asio::co_spawn(runtime, [&]() -> asio::awaitable<void> {
    result.emplace(co_await backend::probe::probe_session(request, cancel, progress.route, udp, network));
  }, asio::detached);
  runtime.run();  // returns only when nothing of the leg is left pending, the lookup included
  return std::move(*result);
}

TEST(ProbeNameLookup, ALookupThatNeverAnswersEndsAtTheTimeOut) {
  SilentResolver silent;
  ProbeNetwork network;
  network.resolve_host = silent.resolver();
  std::atomic<bool> cancel{false};
  const auto started = std::chrono::steady_clock::now();
  auto leg = run_leg_with(request_for("rtsp://camera.invalid:8554/x"), false, network, cancel);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(leg.ok());
  EXPECT_EQ(leg.error_text(), "TCP connect to camera.invalid:8554 timed out after 1000 ms");
  EXPECT_GE(took, 900ms);
  EXPECT_LT(took, 5s);  // the silent resolver would hold it forever
  EXPECT_EQ(silent.hosts, std::vector<std::string>{"camera.invalid"});
  // The answer that finally comes finds nobody: nothing is touched.
  for (auto& done : silent.unanswered) done(std::vector<asio::ip::address>{asio::ip::make_address("127.0.0.1")});
}

TEST(ProbeNameLookup, StopEndsALookupThatNeverAnswers) {
  SilentResolver silent;
  ProbeNetwork network;
  network.resolve_host = silent.resolver();
  std::atomic<bool> cancel{false};
  auto request = request_for("rtsp://camera.invalid/x");
  request.connect_timeout_ms = 60'000;
  std::thread stopper([&] {
    // Stop once the lookup has started (a condition, not a timing assumption).
    while (true) {
      {
        std::lock_guard lock(silent.mutex);
        if (!silent.hosts.empty()) break;
      }
      std::this_thread::yield();
    }
    cancel = true;
  });
  const auto started = std::chrono::steady_clock::now();
  auto leg = run_leg_with(request, false, network, cancel);
  const auto took = std::chrono::steady_clock::now() - started;
  stopper.join();
  ASSERT_FALSE(leg.ok());
  EXPECT_TRUE(is_cancelled(leg.error()));
  EXPECT_EQ(leg.error_text(), "cancelled");
  EXPECT_LT(took, 10s);  // about 0.1 s; far below the 60 s time-out
}

TEST(ProbeNameLookup, AnAutoDualProbeWithASilentResolverEndsAfterTwoTimeOuts) {
  SilentResolver silent;
  ProbeNetwork network;
  network.resolve_host = silent.resolver();
  std::atomic<bool> cancel{false};
  ProgressLog progress;
  auto request = request_for("rtsp://camera.invalid/x", backend::shell::TransportPreference::AutoDual);
  const auto started = std::chrono::steady_clock::now();
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route, network);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error_text(), "TCP connect to camera.invalid:554 timed out after 1000 ms");
  EXPECT_EQ(silent.hosts.size(), 2u);
  EXPECT_LT(took, 10s);
}

TEST(ProbeNameLookup, TheSystemResolverFindsLocalhost) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) { serve(c, server.url(), seen); });
  std::atomic<bool> cancel{false};
  auto leg = run_leg_with(request_for("rtsp://localhost:" + std::to_string(server.port()) + "/stream"), false,
                          ProbeNetwork{}, cancel);
  ASSERT_TRUE(leg.ok()) << leg.error_text();
  EXPECT_EQ(leg->metadata.at("remote"), "localhost:" + std::to_string(server.port()));
}

// ---- NAT check on a public camera address -------------------------------------------------

// Answers every Binding Request on 127.0.0.1 with a fixed mapped address.
class StunResponder {
 public:
  explicit StunResponder(asio::ip::udp::endpoint mapped) : mapped_(mapped) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    timeval slice{0, 50'000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    thread_ = std::thread([this] { serve(); });
  }
  ~StunResponder() {
    stopping_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::uint16_t port() const { return port_; }
  int requests() const { return requests_; }

 private:
  void serve() {
    while (!stopping_) {
      std::uint8_t datagram[1500];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t size = ::recvfrom(fd_, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (size <= 0) continue;
      const auto request = network::stun::decode(std::span<const std::uint8_t>(datagram, static_cast<std::size_t>(size)));
      if (!request || request->type != network::stun::kBindingRequest) continue;
      ++requests_;
      const network::stun::Message answer{
          network::stun::kBindingSuccessResponse, request->transaction_id,
          {{network::stun::kAttributeXorMappedAddress,
            network::stun::encode_xor_mapped_address(mapped_, request->transaction_id)}}};
      const auto bytes = network::stun::encode(answer);
      ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  asio::ip::udp::endpoint mapped_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

constexpr const char* kPublicCamera = "198.51.100.1";  // counts as public

// A network namespace of this process's own, whose loopback also carries a public-looking
// address; nothing sent in it can leave it.
bool enter_own_network_namespace() {
  if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) return false;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) return false;
  ifreq alias{};
  std::strcpy(alias.ifr_name, "lo:1");
  auto* address = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
  address->sin_family = AF_INET;
  ::inet_pton(AF_INET, kPublicCamera, &address->sin_addr);
  const bool added = ::ioctl(fd, SIOCSIFADDR, &alias) == 0;
  ::close(fd);
  return added;
}

// Runs in a child process of its own (the namespace is left with it). Exit status 0 when the
// UDP leg to the public camera wrote both NAT facts from the local responder's answer.
[[noreturn]] void probe_a_public_camera_in_own_namespace() {
  if (!enter_own_network_namespace()) {
    std::fprintf(stderr, "cannot make a network namespace\n");
    std::_Exit(2);
  }
  const asio::ip::udp::endpoint mapped(asio::ip::make_address("203.0.113.7"), 40000);
  StunResponder responder(mapped);
  Seen seen;
  ScriptedServer camera([&](ScriptedConnection& c, int) { serve(c, camera.url(), seen); }, kPublicCamera);
  ProbeNetwork network;
  network.stun.servers = {{"127.0.0.1", responder.port()}};
  network.stun.fallback = std::nullopt;
  std::atomic<bool> cancel{false};
  auto leg = run_leg_with(request_for(camera.url()), true, network, cancel);
  if (!leg.ok()) {
    std::fprintf(stderr, "leg failed: %s\n", leg.error_text().c_str());
    std::_Exit(3);
  }
  const auto stun = leg->metadata.find("udp.stun");
  const auto nat = leg->metadata.find("udp.nat");
  const bool facts = stun != leg->metadata.end() && stun->second.starts_with(std::string(kPublicCamera) + ":") &&
                     stun->second.ends_with(" -> 203.0.113.7:40000") && nat != leg->metadata.end() &&
                     nat->second == "true";
  if (!facts || responder.requests() != 1) {
    std::fprintf(stderr, "facts: %s / %s, requests %d\n", stun == leg->metadata.end() ? "-" : stun->second.c_str(),
                 nat == leg->metadata.end() ? "-" : nat->second.c_str(), responder.requests());
    std::_Exit(4);
  }
  std::_Exit(0);
}

TEST(ProbeNatCheck, APublicCameraIsCheckedWithTheConfiguredStunServer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(probe_a_public_camera_in_own_namespace(), ::testing::ExitedWithCode(0), "");
}

// ---- UDP client port pairs -------------------------------------------------------------

struct PortPairCase {
  std::string name;
  std::string port_range;            // all the ports the system may pick for the RTP socket
  std::vector<std::uint16_t> taken;  // held by another socket while the pair is allocated
  std::string expected;              // "RTP port-RTCP port", or the error text
  friend void PrintTo(const PortPairCase& c, std::ostream* out) { *out << c.name; }
};

// The system picks among the range at random: enough rounds that a case whose range holds a
// port without a usable p+1 meets it, and every round must end as expected.
constexpr int kPortPairRounds = 16;

std::string pair_text(const Result<backend::probe::SocketPair>& bound) {
  if (!bound.ok()) return bound.error_text();
  return std::to_string(bound->rtp.local_endpoint().port()) + "-" + std::to_string(bound->rtcp.local_endpoint().port());
}

// Runs in a forked child: the namespace, and the port range set in it, are left with it.
// Reports "" when every round ended as expected, "SKIP …" when no namespace can be made.
std::string allocate_in_own_namespace(const PortPairCase& c) {
  if (!enter_own_network_namespace()) return "SKIP cannot make a network namespace";
  std::ofstream range("/proc/sys/net/ipv4/ip_local_port_range");
  range << c.port_range << std::flush;
  if (!range) return "SKIP cannot set the namespace's port range";
  std::vector<common::UniqueFd> holders;
  for (const std::uint16_t port : c.taken) {
    common::UniqueFd holder(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(holder.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      return "cannot take port " + std::to_string(port);
    }
    holders.push_back(std::move(holder));
  }
  for (int round = 0; round < kPortPairRounds; ++round) {
    asio::io_context runtime(1);
    std::string got = "no result";
    asio::co_spawn(
        runtime,
        [&]() -> asio::awaitable<void> {
          got = pair_text(co_await backend::probe::bind_port_pair(asio::ip::make_address_v4("127.0.0.1")));
        },
        asio::detached);
    runtime.run();
    if (got != c.expected) return "round " + std::to_string(round) + ": " + got;
  }
  return "";
}

class ProbePortPair : public ::testing::TestWithParam<PortPairCase> {};

TEST_P(ProbePortPair, TakesTwoConsecutivePortsOrGivesUpAfterTheLastAttempt) {
  const PortPairCase& c = GetParam();
  const auto run = run_forked([&c] { return allocate_in_own_namespace(c); });
  ASSERT_TRUE(run.exited) << "the namespace child crashed";
  if (run.report.rfind("SKIP ", 0) == 0) GTEST_SKIP() << run.report.substr(5);
  EXPECT_EQ(run.report, "");
}

constexpr const char* kNoPair = "could not allocate consecutive UDP RTP/RTCP client ports";

INSTANTIATE_TEST_SUITE_P(
    Ports, ProbePortPair,
    ::testing::Values(PortPairCase{"OddRtpPort", "40001 40001", {}, "40001-40002"},
                      // 40000 has its p+1 taken: only 40002 can start a pair.
                      PortPairCase{"RtcpPortTakenMovesOn", "40000 40002", {40001}, "40002-40003"},
                      PortPairCase{"RtcpPortAlwaysTaken", "40000 40001", {40001}, kNoPair},
                      // 65535 has no p+1: only 65534 can start a pair.
                      PortPairCase{"LastPortPassedOver", "65534 65535", {}, "65534-65535"},
                      PortPairCase{"OnlyTheLastPort", "65535 65535", {}, kNoPair}),
    [](const ::testing::TestParamInfo<PortPairCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::testing
