#pragma once
// The end of the camera's RTSP session: TEARDOWN on the control connection whenever a leg
// ends after SETUP gave a session id, whatever ended it (the window, Stop, a time-out, an
// error). Many cameras serve only a few sessions at once and keep an abandoned one until it
// times out, which refuses the user's next probe.
#include <asio/awaitable.hpp>
#include <chrono>

#include "backend/probe/leg_context.hpp"

namespace korvane::backend::probe {

// Short, so that a Stop is still answered promptly when the camera does not answer.
inline constexpr std::chrono::milliseconds kTeardownLimit{500};

// Sends TEARDOWN with the session id and waits for its answer, both within kTeardownLimit
// and whether or not Stop was pressed. The request and any answer go into the transcript;
// the handshake timeline and the findings stay as they were, since the outcome changes
// nothing of what the probe saw. Does nothing without a session id.
asio::awaitable<void> release_session(LegContext& leg);

}  // namespace korvane::backend::probe
