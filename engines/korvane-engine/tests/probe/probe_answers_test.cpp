// What the probe concludes from unusual answers of a scripted server on 127.0.0.1: a peer
// that speaks another protocol, and a UDP transport without its lower transport named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "probe_harness.hpp"

namespace korvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// ---- a peer that is no RTSP server -------------------------------------------------------

struct ForeignCase {
  std::string name;
  std::string answered_to;  // the method whose request gets the foreign reply
  std::string reply;
  // The reply's status line without its line break. Both the finding's detail and the start of the
  // stored reply are checked against it.
  std::string line;
  // GoogleTest finds this through argument-dependent lookup and prints the case name instead of
  // the bytes of the struct.
  friend void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }
};

class ProbeForeignPeer : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ProbeForeignPeer, TheFindingQuotesTheStatusLineAndTheTranscriptKeepsTheReply) {
  const auto& c = GetParam();
  Seen seen;
  // The handler refers to server inside its own initialiser. That holds because run_leg connects
  // only after the constructor has returned.
  ScriptedServer server([&](ScriptedConnection& conn, int) {
    serve(conn, server.url(), seen, [&](ScriptedConnection& connection, const ScriptedRequest& request) {
      // False leaves the request to the normal answer, so in the DESCRIBE case the OPTIONS before
      // it still succeeds.
      if (request.method != c.answered_to) return false;
      connection.send(c.reply);
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()));
  // A foreign peer is no error of the leg itself: the session is returned and carries the failure
  // as a finding.
  ASSERT_TRUE(session.ok()) << session.error_text();
  const auto* failure = finding(*session, "live-handshake-failure");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->detail, "The server answered " + c.line + ", not RTSP");

  // Must be fatal, since back() on an empty vector is undefined. The foreign reply has to be the
  // last message recorded.
  ASSERT_FALSE(session->messages.empty());
  const auto& reply = session->messages.back();
  EXPECT_EQ(reply.direction, "server -> client");
  EXPECT_THAT(reply.raw_redacted, StartsWith(c.line + "\r\n"));
  // Both HTTP replies set this cookie. Its value must not be stored, although the status line is
  // kept.
  EXPECT_THAT(stored_text(*session), Not(HasSubstr("s3cr3t-cookie")));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ProbeForeignPeer,
    ::testing::Values(
        ForeignCase{"HttpBadRequest", "OPTIONS",
                    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\nSet-Cookie: sid=s3cr3t-cookie\r\n"
                    "Content-Length: 11\r\n\r\nBad Request",
                    "HTTP/1.1 400 Bad Request"},
        ForeignCase{"HttpOkToDescribe", "DESCRIBE",
                    "HTTP/1.0 200 OK\r\nSet-Cookie: sid=s3cr3t-cookie\r\nContent-Length: 0\r\n\r\n", "HTTP/1.0 200 OK"},
        ForeignCase{"SipServer", "OPTIONS", "SIP/2.0 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n",
                    "SIP/2.0 405 Method Not Allowed"}),
    [](const auto& info) { return info.param.name; });

// ---- UDP without a lower transport -------------------------------------------------------

// RTSP's Transport grammar: "RTP/AVP" alone is RTP over UDP.
TEST(ProbeAnswers, AUdpTransportWithoutItsLowerTransportIsShownAsUdp) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) { serve(c, server.url(), seen); });
  auto session = run_leg(request_for(server.url()), true);
  ASSERT_TRUE(session.ok());
  const auto setup = std::find_if(session->messages.begin(), session->messages.end(), [](const auto& m) {
    return m.direction == "server -> client" && m.related_method == "SETUP";
  });
  // Stops the test before the end iterator would be dereferenced.
  ASSERT_NE(setup, session->messages.end());
  // The transcript keeps the short form, while transport_used names the UDP that it implies. A
  // missing header becomes an empty string and fails the match.
  EXPECT_THAT(setup->transport.value_or(""), StartsWith("RTP/AVP;unicast;client_port="));
  EXPECT_THAT(session->transport_used, StartsWith("RTP/AVP/UDP;unicast;client_port="));
}

}  // namespace
}  // namespace korvane::testing
