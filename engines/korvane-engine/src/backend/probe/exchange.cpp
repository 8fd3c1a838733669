/*
 * Sends one RTSP request on a leg's control connection, waits for the answer and records both in
 * the builder. exchange fixes a single deadline for write and read, then hands the raw answer to
 * record_response, which parses it and adds a handshake step. exchange_with_auth wraps this and
 * repeats the request after a 401 it can answer. CSeq numbers, message ids and the stored
 * challenge live in the leg, so its requests must run one after another.
 */
#include "backend/probe/exchange.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <variant>

#include "auth/challenge.hpp"
#include "backend/probe/bounded_wait.hpp"
#include "common/ascii.hpp"
#include "common/decimal.hpp"
#include "message/request.hpp"
#include "message/response.hpp"
#include "message/transcript.hpp"
#include "transport/frame_reader.hpp"

namespace korvane::backend::probe {
namespace {

using domain::Severity;
using rtsp::message::HeaderList;

// How long one read may wait before the cancel flag is looked at again.
constexpr std::chrono::milliseconds kReadSlice{100};

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A live answer's step; the capture replay grades its steps apart (replayed_step_severity).
Severity live_step_severity(std::uint16_t status) {
  if (status >= 200 && status <= 299) return Severity::Ok;
  // Redirects and a 401 are ordinary stops on the way to another address or an authenticated
  // retry, so they are not graded as errors.
  if (status == 301 || status == 302 || status == 401) return Severity::Info;
  return Severity::Error;
}

// Reads until an RTSP message arrives; interleaved frames before it are dropped.
asio::awaitable<Result<std::vector<std::uint8_t>>> await_response(LegContext& leg, std::string_view method,
                                                                  SteadyClock::time_point deadline) {
  while (true) {
    if (leg.cancel.load()) co_return cancelled_probe();
    const auto now = SteadyClock::now();
    if (now >= deadline) co_return fail(std::string(method) + " timed out");
    // Near the deadline the slice shrinks to what is left: with 30 ms to go the read waits 30 ms,
    // not 100.
    auto read = co_await rtsp::transport::read_frame_until(leg.control, std::min(deadline, now + kReadSlice));
    if (!read) continue;  // slice over; the reader keeps what it has
    if (!read->ok()) co_return fail(read->error_text());
    auto& frame = read->value();
    if (!frame) co_return fail("EOF waiting for " + std::string(method) + " response");
    // The first message counts as the answer without a look at its CSeq, which is why a leg may
    // have only one request under way.
    if (auto* message = std::get_if<rtsp::transport::MessageFrame>(&*frame)) co_return std::move(message->bytes);
  }
}

// A peer that speaks another protocol (an HTTP server on the port, a proxy's error page) is
// named by its own status line, and its reply stays in the transcript, redacted like any
// other. Nothing for a reply that claims to be RTSP.
std::optional<Error> foreign_reply(LegContext& leg, std::string_view method, const std::string& cseq_text,
                                   const std::vector<std::uint8_t>& raw, double response_offset) {
  const std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
  if (text.starts_with("RTSP/")) return std::nullopt;
  auto record = rtsp::message::build_exchange_record(leg.take_message_id(), "server -> client", raw,
                                                  std::string(method), cseq_text);
  // The status line comes from the redacted text, so the error message cannot show what the
  // transcript hides. A reply starting "HTTP/1.1 400 Bad Request" becomes "The server answered
  // HTTP/1.1 400 Bad Request, not RTSP".
  const std::string_view redacted = record.raw_redacted;
  const std::string_view line = common::trim_ascii_whitespace(redacted.substr(0, redacted.find_first_of("\r\n")));
  // With a blank first line there is nothing to name, and the caller falls back to the parser's
  // error.
  if (line.empty()) return std::nullopt;
  Error answered = fail("The server answered " + std::string(line) + ", not RTSP");
  leg.builder.on_rtsp_exchange(record, response_offset);
  return answered;
}

// Parses the response and records it with its handshake step.
Result<RtspReply> record_response(LegContext& leg, std::string_view method, const std::string& cseq_text,
                                  SteadyClock::time_point started, const std::vector<std::uint8_t>& raw,
                                  bool auth_retry) {
  // Taken before parsing, so that the time spent on analysis does not count as round trip.
  const auto answered = SteadyClock::now();
  const double rtt_ms = milliseconds_between(started, answered);
  const double response_offset = milliseconds_between(leg.leg_start, answered);
  auto response = rtsp::message::parse_response(raw);
  if (!response.ok()) {
    if (auto answered_other = foreign_reply(leg, method, cseq_text, raw, response_offset)) return *answered_other;
    return fail(response.error_text());
  }
  // Each analysis step of a large reply takes a while; a Stop that came meanwhile goes first.
  if (leg.cancel.load()) return cancelled_probe();

  auto record = rtsp::message::build_exchange_record(leg.take_message_id(), "server -> client", raw,
                                                  std::string(method), cseq_text);
  // Nothing has reached the builder yet, so a reply cancelled here leaves neither a transcript
  // entry nor a step.
  if (leg.cancel.load()) return cancelled_probe();
  domain::HandshakeStep step;
  // Numbered from the steps already recorded: after two of them the next is "hs-3".
  step.id = "hs-" + std::to_string(leg.builder.handshake.size() + 1);
  step.stage_label = auth_retry ? std::string(method) + " (Auth)" : std::string(method);
  step.direction = "server -> client";
  step.summary = response->status_text;
  step.status_code = response->status;
  step.offset_ms = response_offset;
  step.rtt_ms = rtt_ms;
  step.severity = live_step_severity(response->status);
  step.detail = record.transport ? *record.transport
                                 : "CSeq " + cseq_text + " \u00b7 " + common::fixed(rtt_ms, 0) + " ms RTT";
  // Ties the step to its transcript entry; handshake uses this id to withdraw the findings of a
  // 503 that was later overcome.
  step.message_id = record.id;
  leg.builder.on_rtsp_exchange(record, response_offset);
  leg.builder.handshake.push_back(std::move(step));

  return RtspReply{response->status, std::move(response->headers), std::move(response->body)};
}

}  // namespace

// Method and URI must be the ones on the request line, because a digest answer is computed over
// both.
HeaderList request_headers(LegContext& leg, std::uint32_t cseq, std::string_view method, std::string_view uri,
                           const HeaderList& extra_headers) {
  HeaderList headers;
  headers.reserve(extra_headers.size() + 3);
  headers.emplace_back("CSeq", std::to_string(cseq));
  headers.emplace_back("User-Agent", leg.user_agent);
  headers.insert(headers.end(), extra_headers.begin(), extra_headers.end());
  // Empty until a 401 has been answered on this leg; from then on the header goes out with the
  // first attempt.
  if (leg.auth) {
    if (auto value = leg.auth->next_authorization(method, uri, leg.username, leg.password)) {
      headers.emplace_back("Authorization", std::move(*value));
    }
  }
  return headers;
}

// Races the write against the deadline and the cancel flag. The text behind `bytes` must stay
// alive until this returns, since only a view is passed on.
asio::awaitable<Result<void>> write_bounded(LegContext& leg, std::string_view bytes,
                                            SteadyClock::time_point deadline, std::string_view what) {
  auto written = co_await run_bounded(rtsp::transport::write_message(leg.control.stream(), bytes), deadline,
                                      leg.cancel);
  if (auto* result = std::get_if<Result<void>>(&written)) co_return std::move(*result);
  if (std::get<Interruption>(written) == Interruption::Cancelled) co_return cancelled_probe();
  co_return fail(std::string(what) + " timed out");
}

asio::awaitable<Result<RtspReply>> exchange(LegContext& leg, std::string_view method, std::string_view uri,
                                            const HeaderList& extra_headers, bool auth_retry) {
  // Checked before a CSeq is taken, so a request that is never sent leaves no gap in the
  // numbering.
  if (leg.cancel.load()) co_return cancelled_probe();
  const std::uint32_t cseq = leg.take_cseq();
  const std::string cseq_text = std::to_string(cseq);
  auto rendered = rtsp::message::render_request(method, uri, request_headers(leg, cseq, method, uri, extra_headers));
  if (!rendered.ok()) co_return fail(rendered.error_text());

  const auto started = SteadyClock::now();
  auto deadline = started + leg.request_timeout;
  // The handshake as a whole has its own limit: with a 5 s request time-out but 2 s left of the
  // handshake, this request gets 2 s.
  if (leg.handshake_deadline) deadline = std::min(deadline, *leg.handshake_deadline);
  const double request_offset = milliseconds_between(leg.leg_start, started);
  // Recorded before the write, so a request that fails or times out still appears in the
  // transcript.
  leg.builder.on_rtsp_exchange(rtsp::message::build_exchange_record(leg.take_message_id(), "client -> server",
                                                                 bytes_of(*rendered), std::string(method),
                                                                 std::nullopt),
                               request_offset);

  auto written = co_await write_bounded(leg, *rendered, deadline, method);
  if (!written.ok()) co_return fail(written.error_text());

  auto raw = co_await await_response(leg, method, deadline);
  if (!raw.ok()) co_return fail(raw.error_text());

  co_return record_response(leg, method, cseq_text, started, *raw, auth_retry);
}

asio::awaitable<Result<RtspReply>> exchange_with_auth(LegContext& leg, std::string_view method,
                                                      std::string_view uri, const HeaderList& extra_headers) {
  auto reply = co_await exchange(leg, method, uri, extra_headers, false);
  // Without a user name there is nothing to answer the challenge with, and the 401 itself goes
  // back for the caller to judge.
  if (!reply.ok() || reply->status != 401 || leg.username.empty()) co_return reply;

  std::vector<std::string> offered;
  // A server may offer several schemes in separate headers; all of them go into the selection.
  // When none is usable, the caller gets the 401 reply unchanged.
  for (auto value : rtsp::message::header_values(reply->headers, "WWW-Authenticate")) offered.emplace_back(value);
  auto challenge = rtsp::auth::select_challenge(std::move(offered));
  if (!challenge) co_return reply;
  auto stored = rtsp::auth::ConnectionAuth::store(std::move(*challenge));
  if (!stored) co_return reply;
  // Must be stored before the retry, whose headers read it. Later requests on this leg use it as
  // well, until another 401 replaces it.
  leg.auth = std::move(stored);
  leg.builder.auth_used = true;
  // The flag only changes the step's label. There is no second retry because this calls exchange
  // and not exchange_with_auth.
  auto retried = co_await exchange(leg, method, uri, extra_headers, true);
  co_return retried;
}

}  // namespace korvane::backend::probe
