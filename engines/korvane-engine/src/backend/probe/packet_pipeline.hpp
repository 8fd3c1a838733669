#pragma once
// What happens to each RTP packet a leg receives, and the outcome once its capture is over.
#include <cstdint>

#include "backend/probe/leg_context.hpp"
#include "rtp/rtp_header.hpp"

namespace korvane::backend::probe {

// Analyses, records, accumulates and depacketizes one packet; a packet the analyser
// rejects leaves no trace.
void ingest_rtp_packet(LegContext& leg, std::uint64_t packet_number, std::uint8_t channel, media::ByteView packet);

// Flushes the depacketizers and adds "no-rtp-after-play" when no RTP packet arrived.
void add_outcome_findings(LegContext& leg, bool udp);

}  // namespace korvane::backend::probe
