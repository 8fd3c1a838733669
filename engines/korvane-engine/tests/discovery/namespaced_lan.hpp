#pragma once
// A small LAN made by a test: the scanner's and the camera's network namespaces, joined by a
// veth pair on 10.213.7.0/24, with a WS-Discovery responder on the camera's side that answers
// from the camera's address. Nothing sent in there can reach a real network.
//
// Each side is a thread of the test that moved into a network namespace of its own: a thread
// may do that (it needs root's rights), and the processes it starts, such as `ip`, are born in
// its namespace. So a multithreaded test, a Qt window's included, can run the program's scan
// on the scanner's side without forking.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/discovery/discover.hpp"
#include "responder.hpp"
#include "testing/process.hpp"

namespace korvane::testing {

class NamespacedLan {
 public:
  static constexpr const char* kScannerAddress = "10.213.7.1";
  static constexpr const char* kCameraAddress = "10.213.7.2";

  // `answer` is the camera's reply to every Probe it receives.
  explicit NamespacedLan(std::string answer) : answer_(std::move(answer)) {
    camera_ = std::thread([this] { run_camera(); });
    scanner_ = std::thread([this] { run_scanner(); });
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(30), [this] { return ready_ || failed_; })) {
      give_up_locked(false, "the LAN did not come up within 30 s");
    }
  }
  ~NamespacedLan() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    scanner_.join();
    camera_.join();
  }
  NamespacedLan(const NamespacedLan&) = delete;
  NamespacedLan& operator=(const NamespacedLan&) = delete;

  // Why this machine cannot make the LAN (the test skips), or nothing.
  std::optional<std::string> unavailable() const {
    std::lock_guard lock(mutex_);
    return unavailable_;
  }
  // What went wrong although the machine allows the LAN; empty when it is up.
  std::string failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
  }

  // The program's LAN scan with its own endpoints (0.0.0.0 to 239.255.255.250:3702), run on
  // the scanner's side. Blocks for the scan's window.
  Result<std::vector<backend::discovery::DiscoveredCamera>> scan(std::uint64_t window_ms) {
    std::unique_lock lock(mutex_);
    if (!ready_ || failed_) return korvane::fail("the LAN is not up");
    job_ = window_ms;
    result_.reset();
    changed_.notify_all();
    changed_.wait(lock, [this] { return result_.has_value() || failed_ || stop_; });
    if (!result_) return korvane::fail("the LAN went down");
    return std::move(*result_);
  }

  // Probes that reached the camera so far.
  std::size_t probes_seen() const { return responder_ ? responder_->probes().size() : 0; }

 private:
  static constexpr const char* kScannerLink = "kv-scan";
  static constexpr const char* kCameraLink = "kv-cam";

  static bool ip(std::vector<std::string> args) {
    args.insert(args.begin(), "ip");
    return run_process(std::move(args)).status == 0;
  }

  // Until the link is up with a carrier and a real queue the kernel drops what is sent on it;
  // it tells nobody when that changes, so `ip` is asked.
  static bool wait_for_carrier(const char* link) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      const auto shown = run_process({"ip", "-o", "link", "show", "dev", link});
      if (shown.output.find("LOWER_UP") != std::string::npos && shown.output.find("qdisc noop") == std::string::npos) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  static std::string unshare_error() {
    return std::string("a thread may enter a network namespace of its own only with root's rights: ") +
           std::strerror(errno);
  }

  void give_up_locked(bool machine, const std::string& reason) {
    if (!failed_ && machine) unavailable_ = reason;
    if (!failed_ && !machine) failure_ = reason;
    failed_ = true;
    changed_.notify_all();
  }
  void give_up(bool machine, const std::string& reason) {
    std::lock_guard lock(mutex_);
    give_up_locked(machine, reason);
  }
  // Waits for `done`; false when the LAN failed or is being taken down instead.
  template <typename Done>
  bool wait_until(Done done) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done() || failed_ || stop_; });
    return done() && !failed_ && !stop_;
  }

  void run_camera() {
    if (::unshare(CLONE_NEWNET) != 0) return give_up(true, unshare_error());
    {
      std::lock_guard lock(mutex_);
      camera_tid_ = ::gettid();
    }
    changed_.notify_all();
    if (!wait_until([this] { return link_moved_; })) return;
    if (!ip({"link", "set", "lo", "up"}) || !ip({"addr", "add", std::string(kCameraAddress) + "/24", "dev", kCameraLink}) ||
        !ip({"link", "set", kCameraLink, "up"}) || !wait_for_carrier(kCameraLink)) {
      return give_up(false, "cannot configure the camera's side of the link");
    }
    auto listener = udp_socket("0.0.0.0", 3702);
    ip_mreq group{};
    group.imr_multiaddr.s_addr = htonl(0xEFFFFFFAu);  // 239.255.255.250
    ::inet_pton(AF_INET, kCameraAddress, &group.imr_interface);
    if (!listener || ::setsockopt(listener.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
      return give_up(false, "the camera cannot listen on the discovery group");
    }
    // Made on this thread, so the responder's own thread lives in the camera's namespace too.
    responder_ = std::make_unique<DiscoveryResponder>(std::move(listener), [this](std::size_t) {
      return std::vector<std::pair<std::string, std::string>>{{kCameraAddress, answer_}};
    });
    {
      std::lock_guard lock(mutex_);
      camera_listening_ = true;
    }
    changed_.notify_all();
    wait_until([] { return false; });  // until the LAN is taken down
  }

  void run_scanner() {
    if (::unshare(CLONE_NEWNET) != 0) return give_up(true, unshare_error());
    if (!ip({"link", "set", "lo", "up"})) return give_up(true, "cannot configure the namespace's loopback");
    if (!ip({"link", "add", kScannerLink, "type", "veth", "peer", "name", kCameraLink})) {
      return give_up(true, "cannot make a veth pair (no veth support?)");
    }
    if (!wait_until([this] { return camera_tid_ != 0; })) return;
    if (!ip({"link", "set", kCameraLink, "netns", std::to_string(camera_tid_)}) ||
        !ip({"addr", "add", std::string(kScannerAddress) + "/24", "dev", kScannerLink}) ||
        !ip({"link", "set", kScannerLink, "up"}) || !ip({"route", "add", "224.0.0.0/4", "dev", kScannerLink})) {
      return give_up(false, "cannot configure the scanner's side of the link");
    }
    {
      std::lock_guard lock(mutex_);
      link_moved_ = true;
    }
    changed_.notify_all();
    if (!wait_for_carrier(kScannerLink)) return give_up(false, "the link got no carrier");
    if (!wait_until([this] { return camera_listening_; })) return;
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    changed_.notify_all();
    while (wait_until([this] { return job_.has_value(); })) {
      std::uint64_t window = 0;
      {
        std::lock_guard lock(mutex_);
        window = *job_;
        job_.reset();
      }
      auto found = backend::discovery::discover_onvif_cameras(window);
      {
        std::lock_guard lock(mutex_);
        result_ = std::move(found);
      }
      changed_.notify_all();
    }
  }

  const std::string answer_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  pid_t camera_tid_ = 0;
  bool link_moved_ = false;
  bool camera_listening_ = false;
  bool ready_ = false;
  bool failed_ = false;
  bool stop_ = false;
  std::optional<std::string> unavailable_;
  std::string failure_;
  std::optional<std::uint64_t> job_;
  std::optional<Result<std::vector<backend::discovery::DiscoveredCamera>>> result_;
  std::unique_ptr<DiscoveryResponder> responder_;
  std::thread camera_;
  std::thread scanner_;
};

}  // namespace korvane::testing
