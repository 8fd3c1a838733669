// The session itself and the records that only it holds: handshake steps, telemetry
// points and findings. The media and transcript records are in record_json.cpp, the
// source in probe_source_json.cpp.
#include "domain/session_json.hpp"

#include <array>

#include "json/record.hpp"

namespace korvane::domain {

using json::field;

namespace {

// Ties each JSON key to the member that holds its value. Both write_value and read_value below use
// this one table, so renaming a key changes what is written and what is looked for together. The
// array takes its length from the entries, while the count in the spec's text is typed by hand.
constexpr std::array kHandshakeFields = {
    field<&HandshakeStep::id>("id"),
    field<&HandshakeStep::stage_label>("stage_label"),
    field<&HandshakeStep::direction>("direction"),
    field<&HandshakeStep::summary>("summary"),
    field<&HandshakeStep::status_code>("status_code"),
    field<&HandshakeStep::offset_ms>("offset_ms"),
    field<&HandshakeStep::rtt_ms>("rtt_ms"),
    field<&HandshakeStep::severity>("severity"),
    field<&HandshakeStep::detail>("detail"),
    field<&HandshakeStep::message_id>("message_id"),
};
// The text names ten elements for the ten entries above. Nothing here derives one from the other,
// so adding or removing a field means changing the number too.
constexpr json::RecordSpec kHandshake{"struct HandshakeStep", "struct HandshakeStep with 10 elements",
                                      kHandshakeFields};

constexpr std::array kTelemetryFields = {
    field<&TelemetryPoint::offset_ms>("offset_ms"),
    field<&TelemetryPoint::bitrate_kbps>("bitrate_kbps"),
    field<&TelemetryPoint::jitter_ms>("jitter_ms"),
    field<&TelemetryPoint::lost_packets>("lost_packets"),
    field<&TelemetryPoint::packet_count>("packet_count"),
};
constexpr json::RecordSpec kTelemetry{"struct TelemetryPoint", "struct TelemetryPoint with 5 elements",
                                      kTelemetryFields};

constexpr std::array kFindingFields = {
    field<&DiagnosticFinding::id>("id"),
    field<&DiagnosticFinding::boundary>("boundary"),
    field<&DiagnosticFinding::severity>("severity"),
    field<&DiagnosticFinding::confidence>("confidence"),
    field<&DiagnosticFinding::title>("title"),
    field<&DiagnosticFinding::detail>("detail"),
    field<&DiagnosticFinding::root_cause>("root_cause"),
    field<&DiagnosticFinding::fix_action>("fix_action"),
    field<&DiagnosticFinding::evidence_refs>("evidence_refs"),
};
constexpr json::RecordSpec kFinding{"struct DiagnosticFinding", "struct DiagnosticFinding with 9 elements",
                                    kFindingFields};

// Nested members go through their own write_value and read_value overloads: handshake, telemetry
// and findings end up at the three tables above, the others at the overloads declared in the
// header. annex_b has no entry, which is why its bytes are not written.
constexpr std::array kSessionFields = {
    field<&StreamSession::session_id>("session_id"),
    field<&StreamSession::created_at>("created_at"),
    field<&StreamSession::duration_ms>("duration_ms"),
    field<&StreamSession::source>("source"),
    field<&StreamSession::transport_used>("transport_used"),
    field<&StreamSession::auth_used>("auth_used"),
    field<&StreamSession::handshake>("handshake"),
    field<&StreamSession::messages>("messages"),
    field<&StreamSession::sdp_tracks>("sdp_tracks"),
    field<&StreamSession::rtp_packets>("rtp_packets"),
    field<&StreamSession::rtcp_packets>("rtcp_packets"),
    field<&StreamSession::rtp_metrics>("rtp_metrics"),
    field<&StreamSession::telemetry>("telemetry"),
    field<&StreamSession::access_units>("access_units"),
    field<&StreamSession::video_spec>("video_spec"),
    field<&StreamSession::dual_transport>("dual_transport"),
    field<&StreamSession::findings>("findings"),
    field<&StreamSession::metadata>("metadata"),
};
constexpr json::RecordSpec kSession{"struct StreamSession", "struct StreamSession with 18 elements", kSessionFields};

}  // namespace

// A further record type needs a table, a spec and one overload in each direction; the shared
// record functions do the rest.
void write_value(json::PrettyWriter& w, const HandshakeStep& record) { json::write_record(w, &record, kHandshake); }
void write_value(json::PrettyWriter& w, const TelemetryPoint& record) { json::write_record(w, &record, kTelemetry); }
void write_value(json::PrettyWriter& w, const DiagnosticFinding& record) { json::write_record(w, &record, kFinding); }
void write_value(json::PrettyWriter& w, const StreamSession& session) { json::write_record(w, &session, kSession); }

// These three hand the record over as it is, without the reset that the session overload does
// first.
bool read_value(json::Reader& r, HandshakeStep& record) { return json::read_record(r, &record, kHandshake); }
bool read_value(json::Reader& r, TelemetryPoint& record) { return json::read_record(r, &record, kTelemetry); }
bool read_value(json::Reader& r, DiagnosticFinding& record) { return json::read_record(r, &record, kFinding); }

bool read_value(json::Reader& r, StreamSession& session) {
  // Nothing of an earlier session may survive a read into the same object.
  session = StreamSession{};
  return json::read_record(r, &session, kSession);
}

// The writer is new, so the session is the outermost value and its members start at the first
// indent level.
std::string session_to_json(const StreamSession& session) {
  json::PrettyWriter writer;
  write_value(writer, session);
  return writer.take();
}

// A session is returned only if the value was read and nothing but white space follows it. The ||
// stops at the first failure, so expect_end() runs only after a complete read, and either way the
// reader holds the error that describe() turns into text.
Result<StreamSession> session_from_json(std::string_view text) {
  json::Reader reader(text);
  StreamSession session;
  if (!read_value(reader, session) || !reader.expect_end()) return fail(reader.error().describe());
  return session;
}

}  // namespace korvane::domain
