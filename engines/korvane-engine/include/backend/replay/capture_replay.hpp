#pragma once
// Replays a pcap or pcapng capture into a StreamSession that looks like the result of a live
// probe: the RTSP control connection is reassembled from TCP, its SDP and Transport headers
// bind the RTP and RTCP (interleaved or over UDP) to tracks, and everything goes through the
// same analysers and session builder as a live probe, in file order. A capture with RTP over
// UDP but no RTSP is still analysed as one stream.
//
// The file is walked through a memory map, packet by packet, so memory does not grow with its
// size; a capture without signalling is walked a second time for its RTP.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "backend/session_build/session_builder.hpp"
#include "common/result.hpp"
#include "domain/stream_session.hpp"

namespace korvane::backend::replay {

inline constexpr const char* kReplayStopped = "capture replay stopped";

inline constexpr const char* kReplayTransport = "PCAP Capture Replay";
inline constexpr const char* kUdpOnlyTransport = "UDP RTP (No RTSP Signaling in PCAP)";
// The warning of an RTSP message that the capture's snapshot length cut: only its whole lines
// were read.
inline constexpr const char* kCutMessageWarning = "stored cut short by the capture's snapshot length";

// Fails with "failed to read {path}: {system error}", or with the capture reader's error when
// not a single packet could be read. Once `stop` is set, the replay ends soon with kReplayStopped.
Result<domain::StreamSession> import_capture_file(
    const std::string& path, const std::atomic<bool>* stop = nullptr,
    const session_build::DiagnoseFn& diagnose = session_build::diagnosis_findings);

// The same over bytes in memory, named `file_name`.
Result<domain::StreamSession> replay_capture(
    const std::string& file_name, std::span<const std::uint8_t> bytes,
    const session_build::DiagnoseFn& diagnose = session_build::diagnosis_findings);

}  // namespace korvane::backend::replay
