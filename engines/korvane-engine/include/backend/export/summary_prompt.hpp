#pragma once
// The compact Markdown summary of one session that a user pastes into a ticket or hands to
// an assistant: verdict, key figures, findings, handshake and SDP tracks, and the request
// to explain the cause. The JSON, Markdown and HTML reports embed it; the shell copies it.
#include <string>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

// `plain`: the camera's texts as they are (the copied prompt, the JSON and HTML reports,
// which escape it themselves). `markdown`: the camera's texts outside code spans made
// inert, for a summary pasted where Markdown with inline HTML is rendered.
enum class PromptMarkup { plain, markdown };

// Never fails; the URLs it prints are redacted again on the way.
std::string ai_context_prompt(const domain::StreamSession& session, PromptMarkup markup = PromptMarkup::plain);

}  // namespace korvane::backend::exports
