// Real multicast runs of the LAN scan, inside network namespaces that these tests make for
// themselves, so no datagram can reach any real network: one over a namespace's loopback
// (multicast on, a route for 224.0.0.0/4) through the worker's discovery job, and one across a
// veth link to a camera in a second namespace on its own subnet.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backend/discovery/discover.hpp"
#include "backend/discovery/probe_match.hpp"
#include "backend/worker/worker_handle.hpp"
#include "namespaced_lan.hpp"
#include "responder.hpp"
#include "testing/process.hpp"

namespace korvane::backend::discovery {
namespace {

using namespace std::chrono_literals;

bool write_file(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  return static_cast<bool>(file.flush());
}

// Moves the calling (single-threaded, forked) process into a new network namespace, as root
// or through a user namespace of its own.
std::string enter_network_namespace() {
  if (::unshare(CLONE_NEWNET) == 0) return "";
  const auto uid = ::getuid();
  const auto gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (!write_file("/proc/self/setgroups", "deny") || !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return "cannot map the user namespace";
  }
  return "";
}

bool run_ip(std::vector<std::string> args) {
  args.insert(args.begin(), "ip");
  return korvane::testing::run_process(std::move(args)).status == 0;
}

std::string message_id_of(const std::string& probe) {
  const auto start = probe.find("<w:MessageID>");
  const auto end = probe.find("</w:MessageID>");
  if (start == std::string::npos || end == std::string::npos) return "";
  return probe.substr(start + 13, end - start - 13);
}

// Runs inside the namespace; returns what went wrong, empty when all is well.
std::string scan_in_namespace() {
  if (auto error = enter_network_namespace(); !error.empty()) return "SKIP " + error;
  if (!run_ip({"link", "set", "lo", "up"}) || !run_ip({"link", "set", "lo", "multicast", "on"}) ||
      !run_ip({"route", "add", "224.0.0.0/4", "dev", "lo"})) {
    return "SKIP cannot configure the namespace's loopback";
  }
  auto listener = testing::udp_socket("0.0.0.0", 3702);
  if (!listener) return "cannot bind 3702";
  ip_mreq group{};
  group.imr_multiaddr.s_addr = htonl(0xEFFFFFFAu);
  group.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
  if (::setsockopt(listener.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) return "cannot join";
  testing::DiscoveryResponder responder(std::move(listener), [](std::size_t) {
    return std::vector<std::pair<std::string, std::string>>{
        {"127.0.0.1",
         "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/hardware/DS-2CD2143</d:Scopes>"
         "<d:XAddrs>http://127.0.0.1/onvif/device_service</d:XAddrs></d:ProbeMatch>"}};
  });

  // The worker's own discovery job, with the product's endpoints and window.
  auto handle = worker::WorkerHandle::spawn(nullptr);
  if (handle.submit(worker::DiscoverCommand{worker::JobTicket{1, 1}})) return "discovery job refused";
  std::optional<worker::WorkerEvent> event;
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (!event && std::chrono::steady_clock::now() < give_up) {
    event = handle.try_receive();
    if (!event) std::this_thread::sleep_for(10ms);
  }
  std::ostringstream problems;
  const auto* found = event ? std::get_if<worker::DiscoveredEvent>(&*event) : nullptr;
  if (!found) return "no Discovered answer";
  if (found->cameras.size() != 1 || found->cameras[0].host != "127.0.0.1" || found->cameras[0].vendor != "Hikvision" ||
      found->cameras[0].rtsp_url != "rtsp://127.0.0.1:554/Streaming/Channels/101") {
    problems << "unexpected cameras; ";
  }
  const auto probes = responder.probes();
  if (probes.size() != 2) problems << probes.size() << " probes; ";
  for (const auto& probe : probes) {
    if (probe.ttl != kMulticastTtl) problems << "TTL " << probe.ttl << "; ";
    const auto id = message_id_of(probe.text);
    if (id.rfind("uuid:", 0) != 0 || id.size() != 41) problems << "MessageID " << id << "; ";
    if (probe.text != build_probe_message(id)) problems << "Probe text differs; ";
  }
  if (probes.size() == 2 && probes[0].text != probes[1].text) problems << "the re-sent Probe differs; ";
  return problems.str();
}

TEST(DiscoverMulticast, SendsTheProbeWithTtl2ToTheStandardGroupInATestMadeNamespace) {
  const auto run = korvane::testing::run_forked(scan_in_namespace);
  ASSERT_TRUE(run.exited) << "the namespace child crashed";
  const std::string& problems = run.report;
  if (problems.rfind("SKIP ", 0) == 0) GTEST_SKIP() << problems.substr(5);
  EXPECT_EQ(problems, "");
}

// A laptop and one camera on a LAN of their own: the scan finds that camera, once although it
// answers both Probes, with the host its answer came from, and nothing else.
TEST(DiscoverMulticast, FindsTheOneCameraOnTheSubnetOfATestMadeLink) {
  // No XAddrs: the host is the address the answer came from.
  testing::NamespacedLan lan(
      "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/Yard%20Cam "
      "onvif://www.onvif.org/hardware/DS-2CD2143</d:Scopes></d:ProbeMatch>");
  if (const auto reason = lan.unavailable()) GTEST_SKIP() << *reason;
  ASSERT_EQ(lan.failure(), "");
  const auto found = lan.scan(1600);
  ASSERT_TRUE(found.ok()) << found.error_text();
  ASSERT_EQ(found->size(), 1u);
  const DiscoveredCamera& camera = found->front();
  EXPECT_EQ(camera.host, testing::NamespacedLan::kCameraAddress);
  EXPECT_EQ(camera.name, "Yard Cam");
  EXPECT_EQ(camera.vendor, "Hikvision");
  EXPECT_EQ(camera.rtsp_url, std::string("rtsp://") + testing::NamespacedLan::kCameraAddress + ":554/Streaming/Channels/101");
  EXPECT_FALSE(camera.xaddr);
  EXPECT_EQ(lan.probes_seen(), 2u);  // both Probes crossed the link
}

}  // namespace
}  // namespace korvane::backend::discovery
