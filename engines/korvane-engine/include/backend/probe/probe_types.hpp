#pragma once
// The results that pass between the parts of a live probe.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/shell/probe_request.hpp"
#include "common/result.hpp"
#include "domain/enums.hpp"
#include "domain/stream_session.hpp"
#include "message/header_list.hpp"

namespace korvane::backend::probe {

// One RTSP response as the exchange hands it back.
struct RtspReply {
  std::uint16_t status = 0;
  rtsp::message::HeaderList headers;
  std::vector<std::uint8_t> body;
};

// How a handshake stopped: auth, control or transport, and an English message.
struct HandshakeError {
  domain::FailureBoundary boundary = domain::FailureBoundary::Control;
  std::string message;
};

// A probe job's result: the session to show and, for an auto-dual probe whose two legs
// both produced one, the UDP leg's session.
struct DualTransportOutcome {
  domain::StreamSession primary;
  std::optional<domain::StreamSession> secondary;
};

using LegResult = Result<domain::StreamSession>;
using ProbeOutcome = Result<DualTransportOutcome>;

// Where a running probe reports its progress lines. The worker routes them to the screen; the
// probe knows only this, so that it does not depend on the worker that runs it.
class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // Never waits and never fails.
  virtual void report(shell::ProbeProgress progress) = 0;
};

// The text of a stopped probe's error, passed up unchanged; the error's kind says it was a stop.
inline constexpr const char* kCancelled = "cancelled";
inline Error cancelled_probe() { return cancelled(kCancelled); }

}  // namespace korvane::backend::probe
