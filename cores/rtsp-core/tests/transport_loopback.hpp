#pragma once
// A connected pair of TCP sockets on 127.0.0.1 and a way to run one coroutine to its end.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

namespace korvane::rtsp::testing {

struct LoopbackPair {
  asio::ip::tcp::socket near;  // handed to the code under test
  asio::ip::tcp::socket peer;  // driven by the test
};

inline LoopbackPair connect_loopback(asio::io_context& io) {
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  asio::ip::tcp::socket near(io);
  near.connect(acceptor.local_endpoint());
  asio::ip::tcp::socket peer = acceptor.accept();
  return {std::move(near), std::move(peer)};
}

inline void send(asio::ip::tcp::socket& socket, std::string_view bytes) {
  asio::write(socket, asio::buffer(bytes));
}

// Runs `task` on `io` until it and everything it started have finished.
template <typename T>
T run(asio::io_context& io, asio::awaitable<T> task) {
  std::optional<T> result;
  std::exception_ptr failure;
  asio::co_spawn(io, std::move(task), [&](std::exception_ptr e, T value) {
    failure = e;
    if (!e) result.emplace(std::move(value));
  });
  io.restart();
  io.run();
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

}  // namespace korvane::rtsp::testing
