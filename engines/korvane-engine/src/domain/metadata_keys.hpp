#pragma once
// The keys of a session's metadata, in one place: the probe, the session builder and the
// capture replay write them, the diagnosis, the archive reader and the exports read them, and
// stored sessions keep them, so the texts never change.
namespace korvane::domain::metadata_keys {

// The camera's address as the probe reached it.
inline constexpr const char* kRemote = "remote";
inline constexpr const char* kCameraVendor = "camera.vendor";
// Written when a redirect to another host or port made the leg go on without the credentials.
inline constexpr const char* kRedirectCredentials = "redirect.credentials";
// The number of usable tracks left without a SETUP.
inline constexpr const char* kTracksNotSetUp = "handshake.tracks_not_set_up";

// The STUN answer of a UDP leg, and "true" when the mapping differs from the local address.
inline constexpr const char* kStun = "udp.stun";
inline constexpr const char* kNat = "udp.nat";
// UDP datagrams dropped because the camera did not send them.
inline constexpr const char* kRejectedDatagrams = "udp.rejected_datagrams";
// UDP datagrams the receiving computer's kernel dropped because a socket was full. That loss
// happened here, not on the network, and is not blamed on it.
inline constexpr const char* kKernelDrops = "udp.kernel_dropped_datagrams";

// What the session builder turned away at its limits; absent when nothing was.
inline constexpr const char* kDroppedAnnexBBytes = "builder.dropped.annex_b_bytes";
inline constexpr const char* kDroppedMediaUnits = "builder.dropped.media_units";
inline constexpr const char* kDroppedMessages = "builder.dropped.messages";
inline constexpr const char* kDroppedRtcpRows = "builder.dropped.rtcp_rows";
inline constexpr const char* kDroppedRtpRows = "builder.dropped.rtp_rows";
inline constexpr const char* kDroppedSdpTracks = "builder.dropped.sdp_tracks";

// A capture replay's source: its format, its packet count, and "complete" for a capture read
// to its end, else the reader's error text.
inline constexpr const char* kCaptureFormat = "capture.format";
inline constexpr const char* kCapturePacketCount = "capture.packet_count";
inline constexpr const char* kCaptureEnd = "capture.end";
// Packets stored shorter than sent (a capture's snapshot length); absent when there are none.
inline constexpr const char* kCutPackets = "capture.cut_packets";
// What the replay's TCP reassembly and handshake intake turned away; absent when nothing was.
inline constexpr const char* kReplayDiscardedBytes = "replay.tcp.discarded_bytes";
inline constexpr const char* kReplayOversizedMessages = "replay.tcp.oversized_messages";
inline constexpr const char* kReplayRefusedFlows = "replay.tcp.refused_flows";
inline constexpr const char* kReplayRetransmittedBytes = "replay.tcp.retransmitted_bytes";
inline constexpr const char* kReplayCutUnits = "replay.tcp.cut_units";
inline constexpr const char* kReplayDroppedSteps = "replay.dropped.handshake_steps";

// Set on an opened archive whose stored Annex-B could not be decoded, so that a raw export of
// the (empty) bitstream can say why.
inline constexpr const char* kAnnexBDropped = "archive.annex_b";

}  // namespace korvane::domain::metadata_keys
