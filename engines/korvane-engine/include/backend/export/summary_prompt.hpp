#pragma once
// The compact Markdown summary of one session that a user pastes into a ticket or hands to
// an assistant: verdict, key figures, findings, handshake and SDP tracks, and the request
// to explain the cause. The JSON, Markdown and HTML reports embed it; the shell copies it.
#include <string>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

// Never fails; the URLs it prints are redacted again on the way.
std::string ai_context_prompt(const domain::StreamSession& session);

}  // namespace korvane::backend::exports
