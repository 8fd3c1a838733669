#pragma once
// The session's records made from the cores' records: one conversion per kind, so that a field
// added to a record is copied in one place.
#include <cstdint>
#include <optional>
#include <string>

#include "domain/session_records.hpp"
#include "message/transcript.hpp"
#include "rtcp/rtcp_summary.hpp"
#include "rtp/rtp_packet_summary.hpp"
#include "sdp/sdp_tracks.hpp"

namespace korvane::backend::session_build {

// One RTSP message, `offset_ms` after the session's start.
domain::RtspExchangeRecord exchange_record(const rtsp::message::RtspMessageSummary& message, double offset_ms);

// One SDP track; `vps_b64` is its sprop-vps parameter, which the core's track does not keep.
domain::SdpTrackSummary track_summary(const rtsp::sdp::SdpTrack& track, std::optional<std::string> vps_b64);

// One row of the RTP table; `seq_index` counts every RTP packet of the session, kept or not.
domain::RtpPacketRecord rtp_row(const media::RtpPacketSummary& packet, std::uint64_t seq_index, double offset_ms);

// One RTCP packet, `offset_ms` after the session's start.
domain::RtcpPacketRecord rtcp_record(const media::RtcpSummary& summary, double offset_ms);

}  // namespace korvane::backend::session_build
