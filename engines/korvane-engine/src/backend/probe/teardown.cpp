/*
 * Ends an RTSP session by sending TEARDOWN on the leg's control connection and recording the
 * exchange. release_session renders and writes the request, then next_message reads frames until a
 * reply turns up. Both waits share one deadline, and each failure simply ends the coroutine, so
 * the caller learns nothing of the outcome. The control connection must still be open when this
 * runs.
 */
#include "backend/probe/teardown.hpp"

#include <atomic>
#include <span>
#include <string>
#include <variant>

#include "backend/probe/bounded_wait.hpp"
#include "backend/probe/exchange.hpp"
#include "message/header_list.hpp"
#include "message/request.hpp"
#include "message/transcript.hpp"
#include "transport/frame_reader.hpp"

namespace korvane::backend::probe {
namespace {

constexpr std::string_view kMethod = "TEARDOWN";

// The answer to the request just written: the next RTSP message, interleaved media before
// it passed over. Nothing when the deadline passes or the connection ends or fails first.
asio::awaitable<std::optional<std::vector<std::uint8_t>>> next_message(LegContext& leg,
                                                                      SteadyClock::time_point deadline) {
  // The deadline is a fixed point in time, so a camera that keeps sending media cannot prolong the
  // wait.
  while (true) {
    auto read = co_await rtsp::transport::read_frame_until(leg.control, deadline);
    if (!read || !read->ok() || !read->value()) co_return std::nullopt;
    if (auto* message = std::get_if<rtsp::transport::MessageFrame>(&*read->value())) {
      co_return std::move(message->bytes);
    }
  }
}

}  // namespace

asio::awaitable<void> release_session(LegContext& leg) {
  if (!leg.session_id) co_return;
  // Taken once for both waits: if the write needs 200 ms of the 500, the answer has 300 left.
  const auto deadline = SteadyClock::now() + kTeardownLimit;
  const std::uint32_t cseq = leg.take_cseq();
  const std::string cseq_text = std::to_string(cseq);
  const rtsp::message::HeaderList session{{"Session", *leg.session_id}};
  const auto headers = request_headers(leg, cseq, kMethod, leg.control_url, session);
  auto rendered = rtsp::message::render_request(kMethod, leg.control_url, headers);
  if (!rendered.ok()) co_return;

  const std::span<const std::uint8_t> request_bytes(reinterpret_cast<const std::uint8_t*>(rendered->data()),
                                                    rendered->size());
  // Recorded before the write, so the transcript shows the request even when sending it fails or
  // times out, and its message id comes before the answer's.
  leg.builder.on_rtsp_exchange(rtsp::message::build_exchange_record(leg.take_message_id(), "client -> server",
                                                                 request_bytes, std::string(kMethod), std::nullopt),
                               leg.offset_ms());
  // Stop has most likely been pressed already: only the limit ends these two waits.
  static const std::atomic<bool> kNotCancelled{false};
  auto written = co_await run_bounded(rtsp::transport::write_message(leg.control.stream(), *rendered), deadline,
                                      kNotCancelled);
  const auto* write_result = std::get_if<Result<void>>(&written);
  // A request that was not fully written gets no answer worth waiting for.
  if (!write_result || !write_result->ok()) co_return;

  auto answer = co_await next_message(leg, deadline);
  if (!answer) co_return;
  // An RTSP response does not name its method, so the method and CSeq of the request are passed
  // along to pair the two.
  leg.builder.on_rtsp_exchange(rtsp::message::build_exchange_record(leg.take_message_id(), "server -> client", *answer,
                                                                 std::string(kMethod), cseq_text),
                               leg.offset_ms());
}

}  // namespace korvane::backend::probe
