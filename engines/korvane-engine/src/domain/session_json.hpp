#pragma once
// The JSON form of a session and its records: write_value puts one value at the writer's
// current depth; read_value reads one value with the shared record rule (json/record.hpp)
// and leaves the first error in the reader. The overloads are found by the generic list
// and optional codecs, so a list of records needs nothing more.
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "domain/stream_session.hpp"
#include "json/codecs.hpp"

namespace korvane::domain {

void write_value(json::PrettyWriter& w, const StreamSession& session);
void write_value(json::PrettyWriter& w, const ProbeSource& source);
void write_value(json::PrettyWriter& w, const HandshakeStep& record);
void write_value(json::PrettyWriter& w, const RtspExchangeRecord& record);
void write_value(json::PrettyWriter& w, const SdpTrackSummary& record);
void write_value(json::PrettyWriter& w, const RtpPacketRecord& record);
void write_value(json::PrettyWriter& w, const RtcpPacketRecord& record);
void write_value(json::PrettyWriter& w, const RtpStreamMetrics& record);
void write_value(json::PrettyWriter& w, const TelemetryPoint& record);
void write_value(json::PrettyWriter& w, const AccessUnitFrame& record);
void write_value(json::PrettyWriter& w, const VideoStreamSpec& record);
void write_value(json::PrettyWriter& w, const DualTransportSummary& record);
void write_value(json::PrettyWriter& w, const DiagnosticFinding& record);

// The session comes back with an empty annex_b: the bytes are not part of the JSON.
bool read_value(json::Reader& r, StreamSession& session);
bool read_value(json::Reader& r, ProbeSource& source);
bool read_value(json::Reader& r, HandshakeStep& record);
bool read_value(json::Reader& r, RtspExchangeRecord& record);
bool read_value(json::Reader& r, SdpTrackSummary& record);
bool read_value(json::Reader& r, RtpPacketRecord& record);
bool read_value(json::Reader& r, RtcpPacketRecord& record);
bool read_value(json::Reader& r, RtpStreamMetrics& record);
bool read_value(json::Reader& r, TelemetryPoint& record);
bool read_value(json::Reader& r, AccessUnitFrame& record);
bool read_value(json::Reader& r, VideoStreamSpec& record);
bool read_value(json::Reader& r, DualTransportSummary& record);
bool read_value(json::Reader& r, DiagnosticFinding& record);
// "auto-dual", "tcp" or "udp", or an object whose only key is one of them with a null or
// empty-object value.
bool read_value(json::Reader& r, TransportPreference& preference);

// A whole document holding one session (and only white space around it).
std::string session_to_json(const StreamSession& session);
// The error text carries the line and column.
Result<StreamSession> session_from_json(std::string_view text);

}  // namespace korvane::domain
