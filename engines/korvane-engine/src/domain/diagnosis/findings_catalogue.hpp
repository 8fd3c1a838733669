#pragma once
// The rules that turn a session's figures into findings. Each returns its finding when its
// condition holds and nothing otherwise; a figure the session lacks keeps the condition false.
#include <optional>
#include <span>
#include <string_view>

#include "domain/session_records.hpp"
#include "domain/stream_session.hpp"

namespace korvane::domain::diagnosis {

std::optional<DiagnosticFinding> udp_blocked_tcp_ok(const StreamSession& session);
std::optional<DiagnosticFinding> rtp_loss_cascade(const StreamSession& session);
std::optional<DiagnosticFinding> long_gop_interval(const StreamSession& session);
std::optional<DiagnosticFinding> missing_parameter_sets(const StreamSession& session);
std::optional<DiagnosticFinding> no_idr_captured(const StreamSession& session);
std::optional<DiagnosticFinding> high_jitter(const StreamSession& session);
// Control without media only counts when nothing found so far already blames the transport,
// so it looks at the findings gathered before it.
std::optional<DiagnosticFinding> no_rtp_media(const StreamSession& session,
                                              std::span<const DiagnosticFinding> found_so_far);

}  // namespace korvane::domain::diagnosis
