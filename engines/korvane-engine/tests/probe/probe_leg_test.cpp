/*
 * Runs single probe legs against servers on the loopback address and checks both the session they
 * return and the requests the server saw. Most tests script one departure from a plain camera in a
 * handler and leave the rest to serve, so the expected method list shows how far the dialogue got.
 * The handlers run on the server's thread; what they share with the test is atomic, guarded, or
 * read after Seen has waited for the connections to end. A handshake that fails still gives a
 * session, with the failure as a finding, whereas an unusable URL or a failed connection makes the
 * leg itself an error.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend/probe/handshake.hpp"
#include "common/base64.hpp"
#include "domain/metadata_keys.hpp"
#include "probe_harness.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using domain::FailureBoundary;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A text that occurs nowhere else, so finding it in stored or sent data can only mean that the
// password got there.
constexpr const char* kCanary = "Canary-pw-7731";

// RTCP and not RTP, so the capture test can count it apart from the media.
const std::vector<std::uint8_t> kReceiverReport = {0x80, 201, 0x00, 0x01, 0xde, 0xad, 0xbe, 0xef};

// ---- authentication --------------------------------------------------------------------

struct DigestCase {
  // Goes into the challenge as it stands and is also what digest_valid goes by.
  const char* algorithm;
};

class DigestAuth : public ::testing::TestWithParam<DigestCase> {};

// The first OPTIONS goes out bare and is refused; the retry and all requests after it must then
// bring a digest without being asked again.
TEST_P(DigestAuth, TheRetryAndEveryLaterRequestCarryAValidDigest) {
  const std::string algorithm = GetParam().algorithm;
  Seen seen;
  // Raised on the server's thread, hence atomic.
  std::atomic<int> invalid{0};
  std::vector<std::string> counts;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      const auto authorization = request.header("Authorization");
      // Challenges any request without credentials, so a later one that lacked them would show as
      // an extra entry in the method list.
      if (!authorization) {
        conn.reply(request, "401 Unauthorized",
                   "WWW-Authenticate: Digest realm=\"cams\", nonce=\"n0nce42\", algorithm=" + algorithm +
                       ", qop=\"auth\"\r\n");
        return true;
      }
      // A wrong digest is counted but still answered normally, so the requests after it are
      // checked as well.
      if (!digest_valid(*authorization, request.method, "admin", kCanary, "cams", "n0nce42", algorithm)) ++invalid;
      counts.push_back(auth_params(*authorization)["nc"]);
      return false;
    });
  });
  auto request = request_for(server.url());
  // The blanks must be trimmed by the leg, since the digest is checked for plain "admin".
  request.username = "  admin ";
  request.password = kCanary;
  auto session = run_leg(request);
  ASSERT_TRUE(session.ok()) << session.error_text();
  EXPECT_THAT(step_labels(*session), ElementsAre("TCP Connect", "OPTIONS", "OPTIONS (Auth)", "DESCRIBE", "SETUP", "PLAY"));
  EXPECT_TRUE(session->auth_used);
  // Waits for the server thread to finish, which also makes `counts` and `invalid` final.
  EXPECT_THAT(seen.methods(), ElementsAre("OPTIONS", "OPTIONS", "DESCRIBE", "SETUP", "PLAY", "TEARDOWN"));
  EXPECT_EQ(invalid.load(), 0);
  // One nonce serves the whole dialogue, so nc rises by one for each of the five requests with
  // credentials: the second OPTIONS, DESCRIBE, SETUP, PLAY and TEARDOWN.
  EXPECT_THAT(counts, ElementsAre("00000001", "00000002", "00000003", "00000004", "00000005"));
  // The id alone, without the ";timeout=60" that came with it in the SETUP answer.
  EXPECT_EQ(seen.all().back().header("Session"), "12345678");
  EXPECT_THAT(stored_text(*session), Not(HasSubstr(kCanary)));
  // Step 0 is the connect and step 1 the refused OPTIONS, so step 2 is the retry, which takes a
  // new CSeq instead of repeating 1.
  EXPECT_EQ(session->handshake[2].detail.rfind("CSeq 2 \u00b7 ", 0), 0u);
}

// Two hashes, each with and without "-sess", so both choices in digest_valid are taken both ways.
INSTANTIATE_TEST_SUITE_P(Algorithms, DigestAuth,
                         ::testing::Values(DigestCase{"MD5"}, DigestCase{"SHA-256"}, DigestCase{"MD5-sess"},
                                           DigestCase{"SHA-256-sess"}));

TEST(ProbeAuth, BasicCredentialsComeFromTheUrlWhenTheRequestHasNone) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      // A missing header compares unequal to any text, so the first, bare request is challenged by
      // the same test that would refuse wrong credentials.
      if (request.header("Authorization") != "Basic " + common::encode(std::string("viewer:") + kCanary)) {
        conn.reply(request, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"cams\"\r\n");
        return true;
      }
      return false;
    });
  });
  // request_for sets no user name, which leaves the URL as the only source of credentials.
  const std::string url = "rtsp://viewer:" + std::string(kCanary) + "@127.0.0.1:" + std::to_string(server.port()) + "/stream";
  auto session = run_leg(request_for(url));
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(finding(*session, "live-handshake-failure"), nullptr);
  EXPECT_THAT(seen.methods(), ElementsAre("OPTIONS", "OPTIONS", "DESCRIBE", "SETUP", "PLAY", "TEARDOWN"));
  // The user part of the URL must not reach the wire in the clear. The Basic header does not trip
  // this, because there the pair is base64.
  for (const auto& request : seen.all()) EXPECT_THAT(request.raw, Not(HasSubstr("viewer:")));
  EXPECT_THAT(stored_text(*session), Not(HasSubstr(kCanary)));
  // The user part is removed altogether and not masked, which makes the stored URL equal to the
  // server's plain one.
  EXPECT_EQ(std::get<domain::ProbeSource::LiveRtsp>(session->source.value).sanitized_url, server.url());
}

TEST(ProbeAuth, ASecond401EndsTheHandshakeAsAnAuthFailure) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      conn.reply(request, "401 Unauthorized", "WWW-Authenticate: Digest realm=\"cams\", nonce=\"abc\"\r\n");
      // Refuses the retry too, although it carries credentials.
      return true;
    });
  });
  auto request = request_for(server.url());
  request.username = "admin";
  request.password = kCanary;
  auto session = run_leg(request);
  ASSERT_TRUE(session.ok());
  // One retry and no more: the second 401 is final and DESCRIBE is never tried.
  EXPECT_THAT(step_labels(*session), ElementsAre("TCP Connect", "OPTIONS", "OPTIONS (Auth)"));
  const auto* failure = finding(*session, "live-handshake-failure");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->boundary, FailureBoundary::Auth);
  EXPECT_EQ(failure->title, "RTSP authentication failed");
  EXPECT_EQ(failure->detail, "OPTIONS rejected (401)");
  // Two requests and their two answers; the refused first round stays in the transcript.
  EXPECT_EQ(session->messages.size(), 4u);
  EXPECT_THAT(seen.methods(), ElementsAre("OPTIONS", "OPTIONS"));  // no TEARDOWN
}

TEST(ProbeAuth, TheStrongestOfferedChallengeIsAnswered) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.header("Authorization")) return false;
      // Each Digest challenge has its own nonce, so the retry reveals which one was picked. The
      // strongest stands last, so simply taking the first offer would fail the test.
      conn.reply(request, "401 Unauthorized",
                 "WWW-Authenticate: Basic realm=\"cams\"\r\n"
                 "WWW-Authenticate: Digest realm=\"cams\", nonce=\"m1\", algorithm=MD5\r\n"
                 "WWW-Authenticate: Digest realm=\"cams\", nonce=\"s1\", algorithm=SHA-256, qop=\"auth\"\r\n");
      return true;
    });
  });
  auto request = request_for(server.url());
  request.username = "admin";
  request.password = kCanary;
  ASSERT_TRUE(run_leg(request).ok());
  const auto requests = seen.all();
  ASSERT_GE(requests.size(), 2u);
  // Request 0 is the bare OPTIONS and request 1 the retry. With no Authorization header the empty
  // text fails the check.
  EXPECT_TRUE(digest_valid(requests[1].header("Authorization").value_or(""), "OPTIONS", "admin", kCanary, "cams", "s1",
                           "SHA-256"));
}

TEST(ProbeAuth, A401WithoutCredentialsIsJudgedAsItCame) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      conn.reply(request, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"cams\"\r\n");
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  EXPECT_TRUE(session->auth_used);  // the 401 itself marks authentication as used
  // With no credentials in the request or the URL there is nothing to retry with, so a single
  // OPTIONS is all the server sees.
  EXPECT_THAT(seen.methods(), ElementsAre("OPTIONS"));
  EXPECT_EQ(finding(*session, "live-handshake-failure")->detail, "OPTIONS rejected (401)");
}

// ---- the control dialogue ---------------------------------------------------------------

TEST(ProbeExchange, CSeqMismatchAndAbsenceBecomeTranscriptWarnings) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method == "OPTIONS") {
        // Written by hand to give a CSeq of 7 where the probe sent 1.
        conn.send("RTSP/1.0 200 OK\r\nCSeq: 7\r\n\r\n");
        return true;
      }
      if (request.method == "DESCRIBE") {
        // Leaves CSeq out but keeps a correct Content-Length, without which the probe could not
        // tell where the SDP ends.
        conn.send("RTSP/1.0 200 OK\r\nContent-Type: application/sdp\r\nContent-Length: " +
                  std::to_string(std::string(kH264Sdp).size()) + "\r\n\r\n" + kH264Sdp);
        return true;
      }
      return false;
    });
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  ASSERT_GE(session->messages.size(), 4u);
  EXPECT_EQ(session->messages[0].id, "rtsp-1");
  // Requests and answers alternate in the transcript, so index 1 is the answer to OPTIONS and
  // index 3 the answer to DESCRIBE.
  EXPECT_THAT(session->messages[1].warnings, ElementsAre("CSeq mismatch: expected 1, got 7"));
  // A missing header gives two warnings: one for the absence and one for the failed comparison.
  EXPECT_THAT(session->messages[3].warnings,
              ElementsAre("missing CSeq header", "CSeq mismatch: expected 2, got missing"));
  // The warnings are only noted; the handshake carries on to PLAY.
  EXPECT_EQ(finding(*session, "live-handshake-failure"), nullptr);
}

TEST(ProbeExchange, InterleavedFramesBeforeAResponseAreDropped) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      // Three frames go ahead of each answer the probe waits for, so it has to step over them to
      // find the status line. TEARDOWN is left out because its answer is not waited for.
      if (request.method != "TEARDOWN") {
        for (int i = 0; i < 3; ++i) conn.send_interleaved(0, rtp_packet(static_cast<std::uint16_t>(i), 0, false, {0x65, 1}));
      }
      return false;
    });
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  EXPECT_THAT(step_labels(*session), ElementsAre("TCP Connect", "OPTIONS", "DESCRIBE", "SETUP", "PLAY"));
  // The frames that came after PLAY's answer are media; those before it are not.
  EXPECT_EQ(session->rtp_packets.size(), 0u);
}

struct StatusCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  std::map<std::string, std::vector<std::string>> statuses;  // method -> status per request
  std::optional<std::string> failure;  // the finding's detail, none when PLAY succeeds
  FailureBoundary boundary = FailureBoundary::Control;
  std::vector<std::string> methods;  // as the server saw them
};

class ProbeStatuses : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ProbeStatuses, EachStatusIsJudgedAsTheDialogueRequires) {
  const auto& c = GetParam();
  Seen seen;
  // Counts the requests for each scripted method; touched on the server's thread alone.
  std::map<std::string, int> used;
  ScriptedServer server([&](ScriptedConnection& connection, int) {
    serve(connection, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      auto found = c.statuses.find(request.method);
      if (found == c.statuses.end()) return false;
      const int index = used[request.method]++;
      // Entries of "200 OK", and requests beyond the list, get the normal answer because they need
      // its headers and body. For Play457Then200 the first PLAY has index 0 and gets the 457; the
      // second has index 1, finds "200 OK" and is answered normally.
      if (index >= static_cast<int>(found->second.size()) || found->second[index] == "200 OK") return false;
      conn.reply(request, found->second[index]);
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  const auto* failure = finding(*session, "live-handshake-failure");
  if (c.failure) {
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->detail, *c.failure);
    EXPECT_EQ(failure->boundary, c.boundary);
  } else {
    EXPECT_EQ(failure, nullptr);
  }
  // Comparing the whole list also checks TEARDOWN, which belongs there exactly when SETUP was
  // granted.
  EXPECT_EQ(seen.methods(), c.methods);
}

// OPTIONS may be refused with 405 or 501 and the dialogue goes on, but 500 or 403 ends it;
// DESCRIBE has no such leave, not even for 405. A 403 is put down to Auth and a refused SETUP to
// Transport. Of the PLAY refusals only 457 is tried again, and only once. A failed PLAY still ends
// with TEARDOWN, because the session from SETUP has to be released.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ProbeStatuses,
    ::testing::Values(
        StatusCase{"Options405", {{"OPTIONS", {"405 Method Not Allowed"}}}, std::nullopt, FailureBoundary::Control,
                   {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "TEARDOWN"}},
        StatusCase{"Options501", {{"OPTIONS", {"501 Not Implemented"}}}, std::nullopt, FailureBoundary::Control,
                   {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "TEARDOWN"}},
        StatusCase{"Options500", {{"OPTIONS", {"500 Internal Server Error"}}}, "OPTIONS failed (500)",
                   FailureBoundary::Control, {"OPTIONS"}},
        StatusCase{"Options403", {{"OPTIONS", {"403 Forbidden"}}}, "OPTIONS rejected (403)", FailureBoundary::Auth,
                   {"OPTIONS"}},
        StatusCase{"Describe404", {{"DESCRIBE", {"404 Not Found"}}}, "DESCRIBE failed (404)", FailureBoundary::Control,
                   {"OPTIONS", "DESCRIBE"}},
        StatusCase{"Describe405", {{"DESCRIBE", {"405 Method Not Allowed"}}}, "DESCRIBE failed (405)",
                   FailureBoundary::Control, {"OPTIONS", "DESCRIBE"}},
        StatusCase{"Describe403", {{"DESCRIBE", {"403 Forbidden"}}}, "DESCRIBE rejected (403)", FailureBoundary::Auth,
                   {"OPTIONS", "DESCRIBE"}},
        StatusCase{"Setup461", {{"SETUP", {"461 Unsupported Transport"}}}, "SETUP failed (461) on m0-pt96",
                   FailureBoundary::Transport, {"OPTIONS", "DESCRIBE", "SETUP"}},
        StatusCase{"Play457Then200", {{"PLAY", {"457 Invalid Range", "200 OK"}}}, std::nullopt,
                   FailureBoundary::Control, {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "PLAY", "TEARDOWN"}},
        StatusCase{"Play457Twice", {{"PLAY", {"457 Invalid Range", "457 Invalid Range"}}}, "PLAY failed (457)",
                   FailureBoundary::Control, {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "PLAY", "TEARDOWN"}},
        StatusCase{"Play403", {{"PLAY", {"403 Forbidden"}}}, "PLAY failed (403)", FailureBoundary::Auth,
                   {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "TEARDOWN"}}),
    [](const auto& info) { return info.param.name; });

TEST(ProbeStatuses, TheSecondPlayGoesWithoutRange) {
  Seen seen;
  // Makes the handler refuse the first PLAY alone; the second falls through to the normal answer.
  bool refused = false;
  ScriptedServer server([&](ScriptedConnection& connection, int) {
    serve(connection, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method != "PLAY" || refused) return false;
      refused = true;
      conn.reply(request, "457 Invalid Range");
      return true;
    });
  });
  ASSERT_TRUE(run_leg(request_for(server.url())).ok());
  const auto requests = seen.all();
  // OPTIONS, DESCRIBE, SETUP, two PLAYs and TEARDOWN, so the PLAYs are at 3 and 4.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[3].header("Range"), "npt=0.000-");
  // The range is what 457 objects to, so the second try leaves it out but stays in the same
  // session.
  EXPECT_EQ(requests[4].header("Range"), std::nullopt);
  EXPECT_EQ(requests[4].header("Session"), "12345678");
}

TEST(ProbeExchange, SilenceAndACloseEndTheHandshakeWithTheirTexts) {
  for (const bool close_early : {false, true}) {
    ScriptedServer server([&](ScriptedConnection& c, int) {
      // The request is read in both cases, so the probe has surely sent it and is waiting when the
      // silence or the close comes.
      auto request = c.read_request();
      // Holding the connection open makes the probe run into its time-out; returning at once ends
      // the connection and gives it an end of file.
      if (!close_early) c.wait_for_close();
    });
    auto session = run_leg(request_for(server.url()));
    ASSERT_TRUE(session.ok());
    const auto* failure = finding(*session, "live-handshake-failure");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->boundary, FailureBoundary::Control);
    EXPECT_EQ(failure->title, "RTSP handshake stopped before media");
    EXPECT_EQ(failure->detail, close_early ? "EOF waiting for OPTIONS response" : "OPTIONS timed out");
    EXPECT_EQ(session->messages.size(), 1u);  // the request alone
  }
}

// A server that streams '$' frames and never answers.
void stream_frames_forever(ScriptedConnection& c, const std::atomic<bool>& stop) {
  // What the request says does not matter; reading it only delays the frames until the probe waits
  // for an answer.
  c.read_request();
  // Wraps from 65535 to 0, as RTP sequence numbers do.
  std::uint16_t sequence = 0;
  // Nothing in the loop looks at the connection, so a test has to set the flag once its leg is
  // over.
  while (!stop.load()) {
    c.send_interleaved(0, rtp_packet(sequence++, 0, false, {0x65, 1, 2, 3}));
    std::this_thread::sleep_for(5ms);
  }
}

// A frame every 5 ms means that each 100 ms read gets data. A time-out that started afresh with
// every arrival would never run out, so the limit has to cover the exchange as a whole.
TEST(ProbeExchange, AStreamOfFramesCannotHoldAnExchangePastItsTimeOut) {
  std::atomic<bool> stop{false};
  ScriptedServer server([&](ScriptedConnection& c, int) { stream_frames_forever(c, stop); });
  auto session = run_leg(request_for(server.url()));
  // Set before the assertions, so the server's loop ends even if one of them leaves the test
  // early.
  stop = true;
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(finding(*session, "live-handshake-failure")->detail, "OPTIONS timed out");
}

// The exchange reads in 100 ms slices and checks the flag between them, so Stop takes effect
// within a quarter second; the bound below only has to tell that apart from the 15 s
// time-out without depending on how loaded the test machine is.
TEST(ProbeExchange, StopEndsAnExchangeThatNeverGetsAnAnswerLongBeforeItsTimeOut) {
  std::atomic<bool> stop{false};
  ScriptedServer server([&](ScriptedConnection& c, int) { stream_frames_forever(c, stop); });
  auto request = request_for(server.url());
  request.connect_timeout_ms = 15000;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  std::chrono::steady_clock::time_point stopped_at;
  std::thread stopper([&] {
    // Long enough for the leg to have connected and be waiting for its OPTIONS answer when Stop
    // comes.
    std::this_thread::sleep_for(400ms);
    stopped_at = std::chrono::steady_clock::now();
    cancel = true;
  });
  auto session = run_leg(request, false, progress, cancel);
  const auto ended_at = std::chrono::steady_clock::now();
  // The join makes `stopped_at` readable here and must come before any ASSERT that can return,
  // since destroying a running std::thread ends the program.
  stopper.join();
  stop = true;
  ASSERT_TRUE(session.ok());
  // Stopping a single leg during the handshake is not an error of the leg; the session comes back
  // with the stop as its failure.
  EXPECT_EQ(finding(*session, "live-handshake-failure")->detail, "cancelled");
  EXPECT_LT(ended_at - stopped_at, 2s);
}

// ---- redirects --------------------------------------------------------------------------

TEST(ProbeRedirect, ARedirectOnTheSameHostKeepsTheCredentialsAndStartsAFreshTimeline) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int index) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      // `index` is the connection's number from 0, so only the first connection is redirected and
      // the second is served to the end.
      if (index == 0 && request.method == "DESCRIBE") {
        conn.reply(request, "302 Found", "Location: " + server.url("/moved?token=Tok3n") + "\r\n");
        return true;
      }
      return false;
    });
  });
  auto request = request_for(server.url());
  request.username = "admin";
  request.password = kCanary;
  auto session = run_leg(request);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(server.connections(), 2);
  EXPECT_EQ(session->handshake.front().id, "hs-connect");
  // Two connections were made but one "TCP Connect" is left: the steps before the redirect are
  // dropped.
  EXPECT_THAT(step_labels(*session), ElementsAre("TCP Connect", "OPTIONS", "DESCRIBE", "SETUP", "PLAY"));
  // The stored URL has the token's value replaced by "<redacted>", with the angle brackets
  // percent-encoded.
  EXPECT_EQ(std::get<domain::ProbeSource::LiveRtsp>(session->source.value).sanitized_url,
            server.url("/moved?token=%3Credacted%3E"));
  // The entry is written when credentials are held back, so its absence shows that they were kept.
  EXPECT_EQ(session->metadata.count(domain::metadata_keys::kRedirectCredentials), 0u);
  const auto requests = seen.all();
  // The real token goes on the wire; nothing stored shows it.
  EXPECT_EQ(requests[2].uri, server.url("/moved?token=Tok3n"));
  EXPECT_THAT(stored_text(*session), Not(HasSubstr("Tok3n")));
}

TEST(ProbeRedirect, CredentialsDoNotFollowARedirectToAnotherPort) {
  Seen seen_first, seen_second;
  // Built before `first`, whose handler sends this server's URL, and therefore also destroyed
  // after it.
  ScriptedServer second([&](ScriptedConnection& c, int) {
    serve(c, second.url(), seen_second, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (!request.header("Authorization")) {
        conn.reply(request, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"other\"\r\n");
        return true;
      }
      return false;
    });
  });
  ScriptedServer first([&](ScriptedConnection& c, int) {
    serve(c, first.url(), seen_first, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      conn.reply(request, "301 Moved Permanently", "Location: " + second.url() + "\r\n");
      return true;
    });
  });
  auto request = request_for(first.url());
  request.username = "admin";
  request.password = kCanary;
  auto session = run_leg(request);
  ASSERT_TRUE(session.ok());
  EXPECT_THAT(seen_second.methods(), ElementsAre("OPTIONS"));  // no retry: no credentials
  EXPECT_EQ(finding(*session, "live-handshake-failure")->detail, "OPTIONS rejected (401)");
  // The stored note names both ends of the redirect; at() throws if it was not written.
  EXPECT_EQ(session->metadata.at(domain::metadata_keys::kRedirectCredentials),
            "withheld after a redirect from 127.0.0.1:" + std::to_string(first.port()) + " to 127.0.0.1:" +
                std::to_string(second.port()));
}

TEST(ProbeRedirect, AThirdRedirectIsALoop) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      // Every connection is sent back to the same server, so the redirects would never end by
      // themselves.
      conn.reply(request, "302 Found", "Location: " + server.url("/loop?password=x") + "\r\n");
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  // The original connection and two followed redirects; the third redirect is reported and not
  // followed.
  EXPECT_EQ(server.connections(), 3);
  const auto* loop = finding(*session, "live-redirect-loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->boundary, FailureBoundary::Control);
  // The query's password is masked in the finding's text just as it is in a stored URL.
  EXPECT_EQ(loop->detail, "Server redirected to " + server.url("/loop?password=%3Credacted%3E") + " after 2 hops.");
  EXPECT_THAT(seen.methods(), ElementsAre("OPTIONS", "OPTIONS", "OPTIONS"));
}

TEST(ProbeRedirect, ARelativeLocationIsAnInvalidUrl) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      conn.reply(request, "302 Found", "Location: /elsewhere\r\n");
      return true;
    });
  });
  auto result = run_leg(request_for(server.url()));
  // Unlike the loop, this gives no session at all. The location is not resolved against the
  // current URL but must be absolute, hence the same text as for an empty URL.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "Invalid RTSP URL: relative URL without a base");
}

// ---- URL and connection -----------------------------------------------------------------

TEST(ProbeConnect, UnusableUrlsEndTheLegBeforeAnythingIsSent) {
  // Each URL with its full error text. The last one is malformed and carries a password, so
  // comparing the whole text also shows that the message does not quote the URL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Invalid RTSP URL: relative URL without a base"},
      {"   ", "Invalid RTSP URL: relative URL without a base"},
      {"rtsps://127.0.0.1/x", "Only rtsp:// URLs are supported for live probes."},
      {"http://127.0.0.1/x", "Only rtsp:// URLs are supported for live probes."},
      {"rtsp:stream", "RTSP URL is missing a host."},
      {"rtsp://user:" + std::string(kCanary) + "@[::1/x", "Invalid RTSP URL: invalid IPv6 address"},
  };
  for (const auto& [url, text] : cases) {
    ProgressLog progress;
    std::atomic<bool> cancel{false};
    auto result = run_leg(request_for(url), false, progress, cancel);
    ASSERT_FALSE(result.ok()) << url;
    EXPECT_EQ(result.error_text(), text) << url;
    // The "Connecting TCP" line is reported only once the URL has been accepted.
    EXPECT_TRUE(progress.lines().empty());
  }
}

TEST(ProbeConnect, AClosedPortFailsWithTheSystemsText) {
  const int probe_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 asks the system for a free port, which getsockname then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe_socket, reinterpret_cast<sockaddr*>(&address), &length);
  const auto port = std::to_string(ntohs(address.sin_port));
  ::close(probe_socket);  // bound, never listening, now closed: nobody is there

  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto result = run_leg(request_for("rtsp://127.0.0.1:" + port + "/x"), false, progress, cancel);
  ASSERT_FALSE(result.ok());
  // The end of the message is the system's own wording for ECONNREFUSED.
  EXPECT_EQ(result.error_text(), "TCP connect to 127.0.0.1:" + port + " failed: Connection refused");
  const auto lines = progress.lines();
  ASSERT_EQ(lines.size(), 1u);
  // The connect line is sent before the attempt, so it is there even though the attempt fails.
  EXPECT_EQ(lines[0], (ProbeProgress{"Connecting TCP 127.0.0.1:" + port + "...", 0, 0.1f, 0}));
}

TEST(ProbeConnect, AConnectionTheListenerCannotTakeTimesOutAfterAtLeastOneSecond) {
  // A listener whose backlog is full lets new connections hang without an answer.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // Kept open until the leg is over, since closing them could free a place in the queue.
  std::vector<int> fillers;
  // A backlog of 0 can still hold a connection, so several are started to be sure it is full. They
  // are non-blocking because the ones that find no place would otherwise hang here.
  for (int i = 0; i < 3; ++i) {
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(filler);
  }
  // Gives the kernel time to queue the fillers before the leg tries to connect.
  std::this_thread::sleep_for(50ms);
  const auto port = std::to_string(ntohs(address.sin_port));
  auto request = request_for("rtsp://127.0.0.1:" + port + "/x");
  // Below the minimum: the expected text says 1000 ms, so the leg raises shorter time-outs to a
  // second.
  request.connect_timeout_ms = 400;
  auto result = run_leg(request);
  // Closed before the assertions, so that a failing one does not leave the sockets open.
  for (int filler : fillers) ::close(filler);
  ::close(listener);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "TCP connect to 127.0.0.1:" + port + " timed out after 1000 ms");
}

// ---- media ------------------------------------------------------------------------------

TEST(ProbeCapture, InterleavedMediaIsTakenAndTeardownCarriesTheSession) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method != "PLAY") return false;
      // PLAY is answered first because frames sent ahead of its answer would be dropped. The
      // handler has then done the work of serve and must return true.
      answer_normally(conn, request, server.url());
      conn.send_interleaved(1, kReceiverReport);  // before any RTP
      conn.send("RTSP/1.0 200 OK\r\nCSeq: 99\r\n\r\n");  // an unasked message: dropped
      // Six packets make three frames of two: the timestamps are 0, 0, 9000, 9000, 18000, 18000
      // and the marker is on the second of each pair.
      for (std::uint16_t i = 0; i < 6; ++i) {
        conn.send_interleaved(0, rtp_packet(i, 9000u * (i / 2), i % 2 == 1, {0x65, 0x88, 0x80, 0x40}));
        if (i == 2) {
          conn.send_interleaved(1, kReceiverReport);
          conn.send_interleaved(1, kReceiverReport);
        }
      }
      conn.send_interleaved(9, rtp_packet(100, 0, true, {0x65}));  // no SETUP named channel 9
      return true;
    });
  });
  auto request = request_for(server.url());
  request.user_agent = backend::shell::UserAgentPreset::FfmpegLavf;
  auto session = run_leg(request);
  ASSERT_TRUE(session.ok());
  // The six from channel 0; the one on channel 9 is not counted.
  EXPECT_EQ(session->rtp_packets.size(), 6u);
  EXPECT_EQ(session->rtp_packets.front().id, "rtp-1");
  ASSERT_EQ(session->rtcp_packets.size(), 3u);
  // The number in an RTCP id is the count of RTP packets taken before it: none for the first
  // report, three for the two sent after packet i = 2. The ids are therefore not unique.
  EXPECT_EQ(session->rtcp_packets[0].id, "rtcp-0");
  EXPECT_EQ(session->rtcp_packets[1].id, "rtcp-3");
  EXPECT_EQ(session->rtcp_packets[2].id, "rtcp-3");
  EXPECT_EQ(finding(*session, "no-rtp-after-play"), nullptr);
  const auto requests = seen.all();
  ASSERT_EQ(requests.back().method, "TEARDOWN");
  // OPTIONS, DESCRIBE, SETUP and PLAY used 1 to 4. The unasked message with CSeq 99 has not moved
  // the probe's own count.
  EXPECT_EQ(requests.back().cseq(), "5");
  EXPECT_EQ(requests.back().header("Session"), "12345678");
  for (const auto& r : requests) EXPECT_EQ(r.header("User-Agent"), "Lavf61.7.100");
  const auto& source = std::get<domain::ProbeSource::LiveRtsp>(session->source.value);
  EXPECT_EQ(source.user_agent, "Lavf61.7.100");
  EXPECT_EQ(source.transport, domain::TransportPreference::Tcp);
  EXPECT_EQ(session->metadata.at("remote"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST(ProbeCapture, UdpMediaIsAcceptedOnlyFromTheCamera) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    // Learned at SETUP and needed at PLAY, so it lives outside the inner handler.
    std::uint16_t client_port = 0;
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method == "SETUP") {
        const auto transport = request.header("Transport").value_or("");
        // "client_port=" has 12 characters, and stoi stops at the dash of a port pair, which
        // leaves the first port, the one for RTP.
        client_port = static_cast<std::uint16_t>(std::stoi(transport.substr(transport.find("client_port=") + 12)));
        // `source` names a media address other than the one the control connection goes to, and
        // the probe has to accept packets from both.
        conn.reply(request, "200 OK",
                   "Transport: " + transport + ";source=127.0.0.3\r\nSession: 777\r\n");
        return true;
      }
      if (request.method != "PLAY") return false;
      answer_normally(conn, request, server.url());
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(client_port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // Runs on across the senders, so no accepted packet can be taken for a duplicate of another.
      std::uint16_t sequence = 0;
      for (const char* from : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.2"}) {
        const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(sender, reinterpret_cast<sockaddr*>(&local), sizeof local);
        for (int i = 0; i < 3; ++i) {
          const auto packet = rtp_packet(sequence++, 0, false, {0x65, 1, 2});
          ::sendto(sender, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        ::close(sender);
      }
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()), true);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session->rtp_packets.size(), 6u);
  EXPECT_EQ(session->metadata.at("udp.rejected_datagrams"), "6");
  EXPECT_EQ(session->metadata.count("udp.stun"), 0u);  // loopback camera: no NAT check
  EXPECT_EQ(std::get<domain::ProbeSource::LiveRtsp>(session->source.value).transport, domain::TransportPreference::Udp);
  // The id this handler granted and not the usual 12345678, so the probe must take it from the
  // SETUP answer.
  EXPECT_EQ(seen.all().back().header("Session"), "777");
}

TEST(ProbeCapture, NoMediaAfterPlayGivesTheTransportsFinding) {
  for (const bool udp : {false, true}) {
    Seen seen;
    // No special handler, so PLAY succeeds and the server then sends nothing.
    ScriptedServer server([&](ScriptedConnection& c, int) { serve(c, server.url(), seen); });
    auto session = run_leg(request_for(server.url()), udp);
    ASSERT_TRUE(session.ok());
    const auto* none = finding(*session, "no-rtp-after-play");
    ASSERT_NE(none, nullptr);
    // Over TCP the control connection works, so missing media points to the network; over UDP the
    // choice of transport itself is in doubt.
    EXPECT_EQ(none->boundary, udp ? FailureBoundary::Transport : FailureBoundary::Network);
    EXPECT_EQ(none->title, udp ? "PLAY succeeded but 0 UDP RTP packets arrived" : "PLAY succeeded but 0 RTP packets arrived");
  }
}

// True only if the first kind is video and the second is not, whatever the case of the letters.
// Two videos give false, as a strict ordering needs, and "video2" does not count as video because
// the whole word must match.
TEST(ProbeHandshake, VideoTracksComeFirst) {
  EXPECT_TRUE(backend::probe::video_track_first("Video", "audio"));
  EXPECT_TRUE(backend::probe::video_track_first("VIDEO", "video2"));
  EXPECT_FALSE(backend::probe::video_track_first("video2", "audio"));
  EXPECT_FALSE(backend::probe::video_track_first("video", "video"));
}

}  // namespace
}  // namespace korvane::testing
