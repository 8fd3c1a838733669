/*
 * Tells when a status message has been shown long enough, holding the current message and its
 * deadline in the caller's state between frames.
 */
#include "components/status_bar/timeout.hpp"

namespace korvane::orvex::status_bar::timeout {

bool message_expired(StatusMessageTimeout& state, Context& ctx, std::optional<Message> message) {
  if (!message) {
    state.held.reset();
    return false;
  }
  const double now = ctx.input().time();
  // An unchanged message keeps its deadline, so calling again does not extend it, and it stays
  // expired until it changes or goes away.
  const bool same = state.held && state.held->title == message->first && state.held->text == message->second;
  if (!same) state.held = StatusMessageTimeout::Held{std::string(message->first), std::string(message->second), now + message_seconds};
  const double remaining = state.held->deadline - now;
  if (remaining > 0.0) {
    ctx.request_repaint_after(remaining);
    return false;
  }
  return true;
}

}  // namespace korvane::orvex::status_bar::timeout
