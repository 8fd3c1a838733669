#pragma once
// A session read from a file is taken as stored, so its URLs and transcript may hold what a
// live probe would never have kept. Every export prints from a copy that went through the
// sanitiser and the transcript redaction once more; on a session the program made itself
// nothing changes.
#include <string>
#include <string_view>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

// The URL with user, password and secret query values taken out.
std::string redacted_url(std::string_view url);

// The session's display target with a live probe's URL sanitised again. File names of
// captures and session files are not URLs and stay as they are.
std::string redacted_display_target(const domain::StreamSession& session);

// The session with its source URL, SDP control URLs, handshake step texts, transcript
// texts and header values redacted again.
domain::StreamSession redacted_session(const domain::StreamSession& session);

}  // namespace korvane::backend::exports
