#pragma once
// Turns one analysed stream into a StreamSession, event by event. A live probe leg and the
// capture replay feed it through the same operations, in the order the events happened, and
// end with finish().
//
// Everything it keeps is bounded, however long the stream runs: packet, RTCP and transcript
// rows are capped, media units are grouped at intake and only the frames that can reach the
// session are kept, and the Annex-B buffer stops at 16 MiB. What a cap turned away is counted
// and reported in the session's metadata.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/media_event.hpp"
#include "codecs/sps/sps_info.hpp"
#include "common/clock.hpp"
#include "domain/probe_source.hpp"
#include "domain/stream_session.hpp"
#include "message/transcript.hpp"
#include "rtcp/rtcp_summary.hpp"
#include "rtp/rtp_header.hpp"
#include "rtp/rtp_packet_summary.hpp"
#include "rtp/rtp_stream_stats.hpp"
#include "sdp/sdp_tracks.hpp"

namespace korvane::backend::session_build {

// Bounds on what one session keeps.
inline constexpr std::size_t kMaxRtcpRows = 25'000;
inline constexpr std::size_t kMaxTranscriptMessages = 10'000;
inline constexpr std::size_t kMaxSdpTracks = 1'024;
inline constexpr std::size_t kMaxAccessUnits = 360;
inline constexpr std::size_t kMaxUnitsPerFrame = 1'024;
inline constexpr std::uint64_t kTelemetryBucketMs = 100;
inline constexpr std::size_t kMaxTelemetryPoints = 601;

// Replaces the session's findings when it is finished: the diagnosis of the assembled session.
using DiagnoseFn = std::function<std::vector<domain::DiagnosticFinding>(const domain::StreamSession&)>;

// The findings of the diagnosis; what finish() uses unless given another step.
std::vector<domain::DiagnosticFinding> diagnosis_findings(const domain::StreamSession& session);

struct FrameEntry {
  std::uint64_t payload_bytes = 0;
  std::uint64_t packets = 0;
  std::uint32_t first_rtp_timestamp = 0;
  double first_offset_ms = 0;
};

struct TelemetryBucket {
  std::uint64_t payload_bytes = 0;
  std::uint32_t packets = 0;
  std::uint32_t lost_packets = 0;
  double jitter_ms = 0;
};

// A media unit as the builder keeps it until it finishes. The unit views its packet id, so the
// id is copied beside it (the unit's own view is cleared).
struct KeptUnit {
  media::MediaUnit unit;
  std::string packet_id;  // empty for none
};

// The media units of one video frame: all units with the same extended RTP timestamp.
struct FrameGroup {
  std::uint32_t rtp_timestamp = 0;  // of the group's first unit
  std::vector<KeptUnit> units;
};

// Unwraps 32-bit RTP timestamps into a 64-bit count that keeps rising across a wrap. A step
// back (a late packet) gets a key below the current one without moving the clock back.
class TimestampUnwrapper {
 public:
  std::int64_t extend(std::uint32_t timestamp);

 private:
  bool started_ = false;
  std::uint32_t last_ = 0;
  std::int64_t extended_ = 0;
};

class SessionBuilder {
 public:
  SessionBuilder(std::string session_id, domain::ProbeSource source);

  // Written by the owner as well as by the operations below.
  domain::ProbeSource source;
  std::string transport_used;
  bool auth_used = false;
  std::map<std::string, std::string> metadata;
  std::vector<domain::HandshakeStep> handshake;
  // The channel of the video track whose frames the session analyses. The owner sets it to
  // the first video track it sets up; when it has not, the first video packet's channel is
  // taken. Packets of other video channels are counted but not depacketized.
  std::optional<std::uint8_t> video_channel;
  // Stamps the finished session's created_at.
  common::Clock clock;
  // Datagrams this computer's kernel dropped, per SSRC of the stream they belonged to: loss
  // of its own, kept out of the stream's network loss (the owner reports the total apart).
  std::map<std::uint32_t, std::uint64_t> local_drops;
  // Whether RTP and keyframes mark the session's start (the First RTP and First IDR steps and
  // times). The owner clears it for media it cannot tie to the session's own setup.
  bool media_marks_startup = true;

  std::uint64_t rtp_received() const { return rtp_received_; }
  double latest_offset_ms() const { return latest_offset_ms_; }
  const std::vector<std::uint8_t>& annex_b() const { return annex_b_; }
  const std::vector<std::string>& parameter_sets() const { return parameter_sets_; }
  const std::optional<media::sps::SpsInfo>& sps_info() const { return sps_info_; }
  bool sps_in_sdp() const { return sps_in_sdp_; }
  bool sps_in_band() const { return sps_in_band_; }
  const std::map<std::int64_t, FrameEntry>& frame_table() const { return frame_table_; }

  void add_finding(domain::DiagnosticFinding finding);
  // Drops the findings an answer's status raised (their evidence is that message alone), for
  // an answer the owner has since retried successfully.
  void withdraw_findings_of(std::string_view message_id);
  void on_rtsp_exchange(const rtsp::message::RtspMessageSummary& message, double offset_ms);
  void on_sdp_track(const std::vector<rtsp::sdp::SdpTrack>& tracks);
  // Returns whether the packet belongs to the analysed video track: only then do its payload
  // (accumulate_payload) and its media units (on_media_unit) go on to the builder.
  // The statistics are copied over the kept ones, reusing their storage.
  bool on_rtp_packet(const media::RtpPacketSummary& packet, double offset_ms,
                     const std::vector<media::RtpStreamStats>& stream_stats, bool is_video);
  void on_rtcp_packet(const media::RtcpSummary& summary, double offset_ms);
  void on_media_unit(const media::MediaUnit& unit, double offset_ms);
  // A keyframe began here whose payload the capture did not store whole: its NAL header says
  // what it is, so it marks the first keyframe as a depacketized one would.
  void on_cut_keyframe(media::VideoCodec codec, double offset_ms);
  // The payload of `packet`, a packet of the analysed video track, into the Annex-B buffer. A
  // fragmented unit is written once its fragments came one after another in sequence; a
  // payload that a capture cut short is not given at all.
  void accumulate_payload(std::optional<media::VideoCodec> codec, const media::RtpPacketSummary& packet,
                          media::ByteView payload);

  // The builder's last operation.
  domain::StreamSession finish(const DiagnoseFn& diagnose = diagnosis_findings) &&;

 private:
  void note_parameter_set(std::string_view kind);
  void parse_sps_once(media::VideoCodec codec, media::ByteView nal_unit);
  void append_decoded_parameter_set(std::string_view text);
  void account_rtp_row(const media::RtpPacketSummary& packet, double offset_ms);
  void tally_video_frame(const media::RtpPacketSummary& packet, double offset_ms);
  void tally_telemetry(const media::RtpPacketSummary& packet, double offset_ms);
  void keep_media_unit(const media::MediaUnit& unit);
  void mark_first_keyframe(std::string_view codec_name, std::string detail, double offset_ms);

  void accumulate_h264(const media::RtpPacketSummary& packet, media::ByteView payload);
  void accumulate_h265(const media::RtpPacketSummary& packet, media::ByteView payload);
  void append_nal(media::ByteView nal_unit);
  void start_fragmented_unit(const media::RtpPacketSummary& packet, media::ByteView rebuilt_header);
  // A fragment body: joins the unit being rebuilt when it is that unit's next packet, else the
  // unit is given up. With `end` a unit that came whole is written.
  void continue_fragmented_unit(const media::RtpPacketSummary& packet, media::ByteView body, bool end);
  void split_stap_a(media::ByteView payload);
  void split_hevc_aggregation(media::ByteView payload);
  bool fits(std::size_t extra_bytes);

  void record_dropped_counts();

  std::string session_id_;
  std::vector<domain::RtspExchangeRecord> messages_;
  std::vector<domain::SdpTrackSummary> sdp_tracks_;
  std::vector<domain::RtpPacketRecord> rtp_packets_;
  std::vector<domain::RtcpPacketRecord> rtcp_packets_;
  std::vector<domain::DiagnosticFinding> findings_;
  std::vector<media::RtpStreamStats> stream_stats_;
  std::vector<std::uint8_t> annex_b_;
  // The fragmented NAL unit being rebuilt: it reaches annex_b_ only once its end follows its
  // start with every fragment between, so the buffer holds no unit the stream did not hold.
  struct FragmentedUnit {
    bool open = false;
    std::uint32_t ssrc = 0;
    std::uint32_t rtp_timestamp = 0;
    std::uint16_t next_sequence = 0;
    std::uint64_t size = 0;           // rebuilt header and bodies so far
    std::vector<std::uint8_t> bytes;  // the same, until they can no longer fit in the buffer
  };
  FragmentedUnit fragmented_unit_;
  std::vector<std::string> parameter_sets_;
  std::optional<media::sps::SpsInfo> sps_info_;
  bool sps_in_sdp_ = false;
  bool sps_in_band_ = false;
  std::optional<double> first_rtp_ms_;
  std::optional<double> first_keyframe_ms_;
  double latest_offset_ms_ = 0;
  std::uint64_t rtp_received_ = 0;
  double current_jitter_ms_ = 0;

  // One timestamp mapping serves the frame table and the grouping of media units, so every
  // frame finds its packets' sizes and offsets whatever unit came first.
  TimestampUnwrapper video_clock_;
  std::map<std::int64_t, FrameEntry> frame_table_;
  std::map<std::int64_t, FrameGroup> frame_groups_;
  std::optional<media::VideoCodec> first_unit_codec_;
  std::map<std::uint64_t, TelemetryBucket> telemetry_buckets_;

  std::uint64_t dropped_rtp_rows_ = 0;
  std::uint64_t dropped_rtcp_rows_ = 0;
  std::uint64_t dropped_messages_ = 0;
  std::uint64_t dropped_sdp_tracks_ = 0;
  std::uint64_t dropped_media_units_ = 0;
  std::uint64_t dropped_annex_b_bytes_ = 0;
};

}  // namespace korvane::backend::session_build
