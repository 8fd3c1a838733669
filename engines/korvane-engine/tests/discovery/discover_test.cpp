/*
 * Runs the camera scan over loopback against a scripted responder and checks when Probes go out,
 * which answers are kept and how socket failures read. A test binds a listener, takes its port
 * into the scan's endpoints, and then hands the listener to the responder, in that order because
 * the move empties it. The responder records each Probe with its arrival time, which is compared
 * with the start kept by timed_discovery. The time-outs are real, so the two window tests take
 * seconds.
 */
#include "backend/discovery/discover.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

#include "responder.hpp"
#include "testing/process.hpp"

namespace korvane::backend::discovery {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::DiscoveryResponder;

// A name scope is all the answer holds, so the camera's name shows which reply was kept.
std::string answer(const std::string& name) {
  return "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/" + name + "</d:Scopes></d:ProbeMatch>";
}

// Needs the listener while it is still open, since the port is read from it. The listeners are
// bound to port 0, so the number is known only after the bind.
DiscoveryEndpoints loopback_target(const common::UniqueFd& listener) {
  DiscoveryEndpoints endpoints;
  endpoints.bind_address.s_addr = htonl(INADDR_LOOPBACK);
  endpoints.target_address.s_addr = htonl(INADDR_LOOPBACK);
  endpoints.target_port = testing::local_port(listener);
  return endpoints;
}

struct Run {
  Result<std::vector<DiscoveredCamera>> cameras;
  Clock::time_point start;
  Clock::duration took;
};

// The start is returned as well as the duration, so that a Probe's arrival can be measured from
// the same moment.
Run timed_discovery(std::uint64_t window_ms, const DiscoveryEndpoints& endpoints) {
  const auto start = Clock::now();
  auto cameras = discover_onvif_cameras(window_ms, endpoints);
  return Run{std::move(cameras), start, Clock::now() - start};
}

TEST(Discover, ResendsOnceAtHalfTheWindowAndKeepsTheFirstAnswerOfEachHostInHostOrder) {
  auto listener = testing::udp_socket("127.0.0.1", 0);
  ASSERT_TRUE(listener);
  const auto endpoints = loopback_target(listener);
  // The index counts Probes from zero. Each host answers both rounds under different names, so a
  // later answer replacing the first would show as "-second".
  DiscoveryResponder responder(std::move(listener), [](std::size_t probe) {
    const std::string round = probe == 0 ? "first" : "second";
    return std::vector<std::pair<std::string, std::string>>{
        {"127.0.0.9", answer("nine-" + round)},
        {"127.0.0.10", answer("ten-" + round)},
        {"127.0.0.2", answer("two-" + round)},
        {"127.0.0.3", "<d:ProbeMatch>" + std::string(9000, 'x') + "</d:ProbeMatch>"},  // larger than the buffer
        {"127.0.0.4", "an unrelated datagram"},
    };
  });

  const auto run = timed_discovery(1600, endpoints);
  ASSERT_TRUE(run.cameras.ok()) << run.cameras.error_text();
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& camera : *run.cameras) found.emplace_back(camera.host, camera.name);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"127.0.0.10", "ten-first"}, {"127.0.0.2", "two-first"}, {"127.0.0.9", "nine-first"}}));

  const auto probes = responder.probes();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0].text, probes[1].text);  // the same message, MessageID included
  EXPECT_NE(probes[0].text.find("<w:MessageID>uuid:"), std::string::npos);
  const auto resent_after = probes[1].at - run.start;
  // Half of 1600 ms is 800 ms; the bound gives 10 ms of slack.
  EXPECT_GE(resent_after, 790ms);
  EXPECT_LT(resent_after, 1600ms);  // loose: the re-send comes in the first turn after 800 ms
  EXPECT_GE(run.took, 1600ms);
  EXPECT_LT(run.took, 3000ms);  // the window plus one 180 ms receive time-out, with room for a loaded machine
}

TEST(Discover, ClampsTheWindowTo400Through5000Ms) {
  auto listener = testing::udp_socket("127.0.0.1", 0);
  ASSERT_TRUE(listener);
  const auto endpoints = loopback_target(listener);
  DiscoveryResponder responder(std::move(listener), [](std::size_t) {
    return std::vector<std::pair<std::string, std::string>>{};
  });
  const auto short_run = timed_discovery(100, endpoints);
  ASSERT_TRUE(short_run.cameras.ok());
  EXPECT_TRUE(short_run.cameras->empty());  // no answer is a success
  // A window of 100 ms left as it is would end after about 280 ms, one receive time-out included,
  // so reaching 400 ms shows that it was raised.
  EXPECT_GE(short_run.took, 400ms);
  EXPECT_LT(short_run.took, 1600ms);

  const auto long_run = timed_discovery(10000, endpoints);
  ASSERT_TRUE(long_run.cameras.ok());
  EXPECT_GE(long_run.took, 5000ms);
  // The bound lies below the requested 10000 ms, so a window that was not cut to 5000 ms fails
  // here.
  EXPECT_LT(long_run.took, 7000ms);
  // One responder serves both runs and its record is not cleared between them, so the counts add
  // up.
  EXPECT_EQ(responder.probes().size(), 4u);  // two per run
}

TEST(Discover, ASocketThatCannotBeBoundIsTheOnlyError) {
  DiscoveryEndpoints endpoints;
  endpoints.bind_address.s_addr = htonl(0xC0000201);  // 192.0.2.1 (documentation range): no interface has it
  const auto run = discover_onvif_cameras(400, endpoints);
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error_text(), "bind UDP discovery socket failed: Cannot assign requested address");
}

// Without a free descriptor the socket cannot even be made; the text says so rather than
// blaming the bind. Run in a child, whose descriptor limit can drop to nothing.
TEST(Discover, ASocketThatCannotBeOpenedSaysSo) {
  const auto run = korvane::testing::run_forked([] {
    // A limit of zero refuses new descriptors but leaves those already open usable. The next
    // socket call then fails with EMFILE, whose system text ends the expected message.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) return std::string("setrlimit failed");
    const auto scan = discover_onvif_cameras(400, {});
    return scan.ok() ? std::string("no error") : scan.error_text();
  });
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.report, "open UDP discovery socket failed: Too many open files");
}

}  // namespace
}  // namespace korvane::backend::discovery
