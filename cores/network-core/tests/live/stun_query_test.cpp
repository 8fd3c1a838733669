// The STUN query against responders of our own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include "stun/client/query.hpp"
#include "stun/codec/address_attribute.hpp"

namespace korvane::network::stun {
namespace {

using asio::ip::udp;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
// Makes an awaited operation return its error code as part of a tuple instead of throwing, so a
// closed socket can end a responder's loop quietly.
constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);

const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

// The address comes from a range reserved for documentation. It differs from the loopback
// addresses really in use, so a query can only have learned it from an attribute.
udp::endpoint mapped(unsigned short port) { return {asio::ip::make_address("198.51.100.1"), port}; }

enum class Reply {
  Good,               // success with XOR-MAPPED-ADDRESS
  BothAttributes,     // success with MAPPED-ADDRESS first, then XOR-MAPPED-ADDRESS
  MappedOnly,         // success with MAPPED-ADDRESS only
  WrongTransaction,   // last byte of the transaction id changed
  ErrorClass,         // Binding error response with the right id
  FromOtherPort,      // a good answer, sent from a second socket
  Oversized,          // a good answer padded past 1024 bytes
  CutLooksValid,      // a good 1024-byte answer followed by more bytes
};

// One scripted datagram. Giving each answer its own port lets a test see from the result alone
// which one was accepted.
struct Answer {
  Reply reply;
  unsigned short mapped_port;  // tells which answer the query took
};

// A scripted STUN server on loopback. For each Binding request it records the transaction id, then
// sends every answer of its script in order; an empty script makes it a silent server. The serve()
// coroutine uses the object's members, so the responder must stay alive while the io_context runs
// it.
class Responder {
 public:
  // Port 0 lets the system choose free ports, so responders do not collide. Tests read the chosen
  // one through endpoint().
  Responder(asio::io_context& io, std::vector<Answer> script)
      : socket_(io, udp::endpoint(kLoopback, 0)), other_(io, udp::endpoint(kLoopback, 0)), script_(std::move(script)) {}

  udp::endpoint endpoint() const { return socket_.local_endpoint(); }
  const std::vector<stun::TransactionId>& requests() const { return requests_; }

  asio::awaitable<void> serve() {
    std::array<std::uint8_t, 2048> buffer{};
    while (true) {
      udp::endpoint client;
      const auto [error, n] = co_await socket_.async_receive_from(asio::buffer(buffer), client, kNoThrow);
      // close() makes the pending receive fail, which is how this loop ends.
      if (error) co_return;
      const auto request = stun::decode(std::span(buffer.data(), n));
      if (!request || request->type != stun::kBindingRequest) continue;
      // Recorded before any answer goes out, so requests to a silent responder are counted as
      // well.
      requests_.push_back(request->transaction_id);
      for (const auto& answer : script_) {
        const Bytes bytes = encode_answer(answer, request->transaction_id);
        // The second socket shares the address but has another port, so only the sender's port
        // sets this answer apart from a good one.
        auto& from = answer.reply == Reply::FromOtherPort ? other_ : socket_;
        co_await from.async_send_to(asio::buffer(bytes), client, kNoThrow);
      }
    }
  }

  void close() {
    socket_.close();
    other_.close();
  }

 private:
  // Starts from a good answer and changes only what the requested kind needs, so a refusal can be
  // put down to that one difference.
  static Bytes encode_answer(const Answer& answer, stun::TransactionId id) {
    const udp::endpoint address = mapped(answer.mapped_port);
    stun::Message message{stun::kBindingSuccessResponse, id,
                          {{stun::kAttributeXorMappedAddress, stun::encode_xor_mapped_address(address, id)}}};
    switch (answer.reply) {
      case Reply::Good:
      case Reply::FromOtherPort:
        break;
      case Reply::BothAttributes:
        // The plain attribute goes first and carries port 1. A query that simply took the first
        // address would return port 1 instead of the scripted port.
        message.attributes.insert(message.attributes.begin(),
                                  {stun::kAttributeMappedAddress, stun::encode_mapped_address(mapped(1))});
        break;
      case Reply::MappedOnly:
        message.attributes = {{stun::kAttributeMappedAddress, stun::encode_mapped_address(address)}};
        break;
      case Reply::WrongTransaction:
        // The address is encoded with the changed id as well, so the message is consistent in
        // itself and only the id mismatch speaks against it.
        message.transaction_id[11] ^= 0x01;
        message.attributes = {{stun::kAttributeXorMappedAddress,
                               stun::encode_xor_mapped_address(address, message.transaction_id)}};
        break;
      case Reply::ErrorClass:
        message.type = stun::kBindingErrorResponse;
        break;
      case Reply::Oversized:
        // The total is 20 + 12 + 4 + 1100 = 1136 bytes.
        message.attributes.push_back({0x8028, Bytes(1100, 0x55)});
        break;
      case Reply::CutLooksValid: {
        // 20 header + 12 XOR-MAPPED-ADDRESS + 4 + 988 = 1024 bytes of valid message.
        message.attributes.push_back({0x8028, Bytes(988, 0x55)});
        Bytes bytes = stun::encode(message);
        // The datagram grows to 1124 bytes while the header still declares the first 1024. The
        // decoder ignores trailing bytes, so a receiver that cuts at 1024 would see a complete,
        // valid message; only the datagram's real size gives it away.
        bytes.resize(bytes.size() + 100, 0x66);
        return bytes;
      }
    }
    return stun::encode(message);
  }

  udp::socket socket_;
  udp::socket other_;
  std::vector<Answer> script_;
  std::vector<stun::TransactionId> requests_;
};

// Runs one query from a fresh 127.0.0.1 socket while the responders serve.
std::optional<udp::endpoint> run_query(asio::io_context& io, std::vector<Responder*> responders, QueryConfig config) {
  udp::socket client(io, udp::endpoint(kLoopback, 0));
  // The coroutines are only queued here; they make progress once the io_context runs below.
  for (auto* responder : responders) asio::co_spawn(io, responder->serve(), asio::detached);
  std::optional<udp::endpoint> result;
  asio::co_spawn(io, query_mapped_address(client, std::move(config)),
                 [&](std::exception_ptr, std::optional<udp::endpoint> found) {
                   result = found;
                   // Ends the serve loops. Without this their pending receives would keep the
                   // io_context busy until the time limit, even after the query had finished.
                   for (auto* responder : responders) responder->close();
                 });
  // Returns as soon as no work is left; the ten seconds only bound a query that does not finish.
  io.run_for(10s);
  return result;
}

QueryConfig local_servers(const std::vector<Responder*>& responders) {
  QueryConfig config;
  // Drops whatever servers a default configuration holds, so the query contacts only the
  // responders, in the order given.
  config.servers.clear();
  for (auto* responder : responders) config.servers.push_back({"127.0.0.1", responder->endpoint().port()});
  config.fallback = udp::endpoint(kLoopback, 9);  // never reached while a server resolves
  return config;
}

// The answer holds port 1 in the plain attribute and 4000 in the XOR one, so the result shows
// which was preferred. One request means that the first answer was enough.
TEST(StunQuery, ReturnsTheXorMappedAddress) {
  asio::io_context io;
  Responder server(io, {{Reply::BothAttributes, 4000}});
  EXPECT_EQ(run_query(io, {&server}, local_servers({&server})), mapped(4000));
  EXPECT_EQ(server.requests().size(), 1u);
}

// Each request gets the unusable answer first and a good one right after it. Port 5001 proves that
// the query kept waiting on the same candidate, while 5000 would mean that it took the bad answer.
TEST(StunQuery, IgnoresUnusableAnswersWhileWaiting) {
  struct Case {
    std::string name;
    Reply bad;
  };
  const Case cases[] = {
      {"wrong transaction id", Reply::WrongTransaction},
      {"error response", Reply::ErrorClass},
      {"other port of the same host", Reply::FromOtherPort},
      {"datagram larger than 1024 bytes", Reply::Oversized},
      {"datagram whose first 1024 bytes look valid", Reply::CutLooksValid},
  };
  for (const auto& c : cases) {
    // Each case gets its own context, since one that has run out of work stays stopped until it is
    // restarted.
    asio::io_context io;
    Responder server(io, {{c.bad, 5000}, {Reply::Good, 5001}});
    EXPECT_EQ(run_query(io, {&server}, local_servers({&server})), mapped(5001)) << c.name;
  }
}

// Only the last of three candidates gives a usable address, so the result requires passing both a
// timeout and an error response. It also shows that a plain MAPPED-ADDRESS is enough.
TEST(StunQuery, MovesOnAfterASilentOrUselessCandidate) {
  asio::io_context io;
  Responder silent(io, {});
  Responder error_only(io, {{Reply::ErrorClass, 6000}});
  Responder mapped_only(io, {{Reply::MappedOnly, 6001}});
  EXPECT_EQ(run_query(io, {&silent, &error_only, &mapped_only}, local_servers({&silent, &error_only, &mapped_only})),
            mapped(6001));
  ASSERT_EQ(silent.requests().size(), 1u);  // no retransmission
  ASSERT_EQ(error_only.requests().size(), 1u);
  ASSERT_EQ(mapped_only.requests().size(), 1u);
  // Neighbouring candidates must see different transaction ids, so a late answer from one cannot
  // pass for an answer from the next.
  EXPECT_NE(silent.requests()[0], error_only.requests()[0]);
  EXPECT_NE(error_only.requests()[0], mapped_only.requests()[0]);
}

// One candidate never answers and the other answers only under a foreign transaction id. The query
// has to end by itself with no address.
TEST(StunQuery, NoAddressWhenEveryCandidateFails) {
  asio::io_context io;
  Responder silent(io, {});
  Responder wrong(io, {{Reply::WrongTransaction, 7000}});
  EXPECT_EQ(run_query(io, {&silent, &wrong}, local_servers({&silent, &wrong})), std::nullopt);
}

TEST(StunQuery, ResolvesNamesWithTheSystemResolver) {
  asio::io_context io;
  Responder silent(io, {});
  Responder server(io, {{Reply::Good, 7100}});
  QueryConfig config = local_servers({&silent, &server});
  // Only the host changes; the port still leads to the second responder. No resolve function is
  // set, so the name takes the default lookup path.
  config.servers[1].host = "localhost";
  EXPECT_EQ(run_query(io, {&silent, &server}, config), mapped(7100));
}

TEST(StunQuery, SkipsAnIpv6CandidateAnIpv4SocketCannotReach) {
  asio::io_context io;
  Responder server(io, {{Reply::Good, 7200}});
  const unsigned short port = server.endpoint().port();
  QueryConfig config;
  config.servers = {{"dual.test", port}};
  config.resolve = [](const std::string&, resolve::LookupDone done) {
    // The callback runs before the resolve function returns, so the query must also cope with a
    // lookup that completes at once.
    done(std::vector<asio::ip::address>{asio::ip::make_address("::1"), kLoopback});
  };
  EXPECT_EQ(run_query(io, {&server}, config), mapped(7200));
  EXPECT_EQ(server.requests().size(), 1u);
}

// The first name's callback is kept but not called while the query runs. Its port belongs to a
// live responder, so a result of 7300 or a recorded request would show that the unanswered lookup
// had been used.
TEST(StunQuery, ALookupPastItsLimitContributesNothing) {
  asio::io_context io;
  Responder late(io, {{Reply::Good, 7300}});
  Responder server(io, {{Reply::Good, 7301}});
  QueryConfig config;
  config.servers = {{"slow.test", late.endpoint().port()}, {"fast.test", server.endpoint().port()}};
  std::vector<resolve::LookupDone> unanswered;
  config.resolve = [&](const std::string& host, resolve::LookupDone done) {
    if (host == "fast.test") return done(std::vector<asio::ip::address>{kLoopback});
    unanswered.push_back(std::move(done));
  };
  EXPECT_EQ(run_query(io, {&late, &server}, config), mapped(7301));
  EXPECT_TRUE(late.requests().empty());
  // The answer that comes after the query gave up finds nobody waiting.
  ASSERT_EQ(unanswered.size(), 1u);
  unanswered.front()(std::vector<asio::ip::address>{kLoopback});
  // The earlier run left the context stopped. Without the restart, run() would return at once and
  // skip any handler that the late callback had posted.
  io.restart();
  io.run();
  EXPECT_TRUE(late.requests().empty());
}

TEST(StunQuery, ANameThatNeverResolvesHoldsNothingOfTheRuntime) {
  asio::io_context io;
  udp::socket client(io, udp::endpoint(kLoopback, 0));
  QueryConfig config;
  config.servers = {{"never.test", 3478}};
  // With no fallback and no resolved name there is no candidate left to ask.
  config.fallback = std::nullopt;
  std::vector<resolve::LookupDone> unanswered;
  config.resolve = [&](const std::string&, resolve::LookupDone done) { unanswered.push_back(std::move(done)); };
  // The outer optional tells whether the query completed, the inner one what it found. A single
  // optional could not tell a query that found nothing from one that never ended.
  std::optional<std::optional<udp::endpoint>> result;
  asio::co_spawn(io, query_mapped_address(client, config),
                 [&](std::exception_ptr, std::optional<udp::endpoint> found) { result = found; });
  // run() returns: the lookup that never ends keeps no work pending.
  io.run();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_EQ(unanswered.size(), 1u);
}

// All four lookups report failure, so no server yields a candidate and the fallback endpoint is
// the only one that can supply port 7400.
TEST(StunQuery, FallsBackWhenNoNameResolves) {
  asio::io_context io;
  Responder fallback(io, {{Reply::Good, 7400}});
  QueryConfig config;
  config.servers = {{"a.test", 3478}, {"b.test", 3478}, {"c.test", 3478}, {"d.test", 3478}};
  config.fallback = fallback.endpoint();
  config.resolve = [](const std::string&, resolve::LookupDone done) { done(fail("no such name")); };
  EXPECT_EQ(run_query(io, {&fallback}, config), mapped(7400));
  EXPECT_EQ(fallback.requests().size(), 1u);
}

TEST(StunQuery, TheCallerCanAbandonTheQuery) {
  using namespace asio::experimental::awaitable_operators;
  asio::io_context io;
  // Bound but never read, so requests have a destination and yet no answer comes.
  udp::socket silent(io, udp::endpoint(kLoopback, 0));
  udp::socket client(io, udp::endpoint(kLoopback, 0));
  QueryConfig config;
  config.servers = {{"127.0.0.1", silent.local_endpoint().port()}};
  bool abandoned = false;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        asio::steady_timer limit(io, 100ms);
        // The operator waits for whichever side finishes first and cancels the other. Index 1
        // means that the timer won, so the query was still waiting after 100 ms and was cancelled.
        const auto outcome = co_await (query_mapped_address(client, config) || limit.async_wait(asio::use_awaitable));
        abandoned = outcome.index() == 1;
      },
      asio::detached);
  // run() returns only once nothing of the query is left pending.
  io.run();
  EXPECT_TRUE(abandoned);
}

}  // namespace
}  // namespace korvane::network::stun
