#pragma once
// An RTSP server of the tests' own on 127.0.0.1: each accepted connection runs a script
// written by the test, which reads requests and answers them byte for byte as it likes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/ascii.hpp"

namespace korvane::testing {

struct ScriptedRequest {
  std::string method;
  std::string uri;
  std::string raw;
  std::vector<std::pair<std::string, std::string>> headers;

  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (common::ascii_iequals(key, name)) return value;
    }
    return std::nullopt;
  }
  std::string cseq() const { return header("CSeq").value_or(""); }
};

class ScriptedConnection {
 public:
  explicit ScriptedConnection(int fd) : fd_(fd) {}

  // The next request, or nothing when the client closed the connection or `limit` passed.
  std::optional<ScriptedRequest> read_request(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    const auto end = buffer_.find("\r\n\r\n") + 4;
    ScriptedRequest request;
    request.raw = buffer_.substr(0, end);
    buffer_.erase(0, end);
    std::size_t line_start = 0;
    bool first = true;
    while (line_start < request.raw.size()) {
      const auto line_end = request.raw.find("\r\n", line_start);
      const std::string line = request.raw.substr(line_start, line_end - line_start);
      line_start = line_end + 2;
      if (line.empty()) break;
      if (first) {
        first = false;
        const auto space = line.find(' ');
        request.method = line.substr(0, space);
        request.uri = line.substr(space + 1, line.rfind(' ') - space - 1);
        continue;
      }
      const auto colon = line.find(':');
      request.headers.emplace_back(line.substr(0, colon),
                                   std::string(common::trim_ascii_whitespace(line.substr(colon + 1))));
    }
    return request;
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // A response with CSeq echoed, the given headers, and a body with its Content-Length.
  void reply(const ScriptedRequest& request, std::string_view status, std::string headers = "",
             std::string_view body = "") {
    std::string text = "RTSP/1.0 " + std::string(status) + "\r\nCSeq: " + request.cseq() + "\r\n" + headers;
    if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n";
    text += body;
    send(text);
  }

  void send_interleaved(std::uint8_t channel, const std::vector<std::uint8_t>& payload) {
    std::string frame = {'$', static_cast<char>(channel), static_cast<char>(payload.size() >> 8),
                         static_cast<char>(payload.size() & 0xff)};
    frame.append(payload.begin(), payload.end());
    send(frame);
  }

  // Waits until the client closes the connection (or `limit` passes).
  void wait_for_close(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < give_up) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char chunk[4096];
      if (::recv(fd_, chunk, sizeof chunk, 0) <= 0) return;
    }
  }

  int fd() const { return fd_; }

 private:
  int fd_;
  std::string buffer_;
};

// Runs `script` for each accepted connection, one after the other, on a thread of its own.
class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedConnection&, int connection_index)>;

  // `address`: an IPv4 address of this machine (or of a network namespace the test made).
  explicit ScriptedServer(Script script, const char* address_text = "127.0.0.1") : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, address_text, &address.sin_addr);
    host_ = address_text;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~ScriptedServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }

  std::uint16_t port() const { return port_; }
  std::string url(std::string_view path = "/stream") const {
    return "rtsp://" + host_ + ":" + std::to_string(port_) + std::string(path);
  }
  int connections() const { return connections_.load(); }

 private:
  void serve() {
    int index = 0;
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      ScriptedConnection connection(fd);
      script_(connection, index++);
      ::close(fd);
    }
  }

  Script script_;
  std::string host_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace korvane::testing
