/*
 * Gathers what a session shows, from RTSP exchanges and SDP tracks to RTP, RTCP and depacketized
 * units, into capped lists and running totals. The handlers replace an offset that is not finite
 * with 0, then update the facts that hold for the whole session, and add their row last, so a full
 * list stops the rows but not the totals. The startup marks are set once, by the first packet and
 * the first keyframe that come while media_marks_startup is true.
 */
#include "backend/session_build/session_builder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "backend/session_build/builder_text.hpp"
#include "backend/session_build/domain_records.hpp"
#include "backend/session_build/reserve_bound.hpp"
#include "backend/session_build/status_findings.hpp"
#include "codecs/codec_names.hpp"
#include "codecs/sps/sps_info.hpp"
#include "common/ascii.hpp"

namespace korvane::backend::session_build {

using namespace korvane::common;
using domain::HandshakeStep;
using domain::Severity;

namespace {

constexpr const char* kServerToClient = "server -> client";

template <typename T>
void add_saturating(T& total, std::uint64_t amount) {
  constexpr std::uint64_t kMax = std::numeric_limits<T>::max();
  const std::uint64_t current = total;
  // The room left is compared rather than the sum, which could itself wrap: a 32-bit total at
  // 4294967290 has room for 5, so adding 10 stops it at 4294967295.
  total = static_cast<T>(amount >= kMax - current ? kMax : current + amount);
}

// Offsets come from clocks and capture time stamps; one that is not finite counts as 0.
double usable_offset(double offset_ms) { return finite_or(offset_ms, 0.0); }

std::uint64_t bucket_of(double offset_ms) {
  // Written as a negation so that NaN lands in bucket 0 along with zero and negative offsets.
  if (!(offset_ms > 0)) return 0;
  const double bucket = std::floor(offset_ms / static_cast<double>(kTelemetryBucketMs));
  // This is 2^64 - 2048, the largest double below 2^64; a larger one would not fit the integer,
  // and casting it is undefined.
  if (bucket >= 18446744073709549568.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(bucket);
}

// Whether `key` lies beyond a map already holding `limit` entries: trimming would drop its new
// entry at once, so it is not made (a stream past the limit would otherwise make and free a
// node for every packet).
template <typename Map>
bool beyond_full(const Map& map, const typename Map::key_type& key, std::size_t limit) {
  // Needs a limit of at least 1, since an empty map has no last entry. A key already in the map is
  // never beyond the last one, so known entries still pass.
  return map.size() >= limit && key > std::prev(map.end())->first;
}

// Keeps a map at `limit` entries by dropping its largest keys; returns how many went.
template <typename Map>
std::size_t trim_largest(Map& map, std::size_t limit) {
  std::size_t dropped = 0;
  while (map.size() > limit) {
    map.erase(std::prev(map.end()));
    ++dropped;
  }
  return dropped;
}

}  // namespace

std::int64_t TimestampUnwrapper::extend(std::uint32_t timestamp) {
  if (!started_) {
    started_ = true;
    last_ = timestamp;
    extended_ = 0;
    return 0;
  }
  // The signed 32-bit difference carries the count over a wrap: after 4294967000, timestamp 704 is
  // 1000 ahead and its key is 1000 higher. A timestamp 3000 behind gives a key 3000 lower, which
  // can be negative, as the first timestamp seen has key 0.
  const auto delta = static_cast<std::int32_t>(timestamp - last_);
  const std::int64_t key = extended_ + delta;
  // Only a step forward moves the reference, so a late packet is measured from the newest
  // timestamp and does not shift it.
  if (delta > 0) {
    last_ = timestamp;
    extended_ = key;
  }
  return key;
}

SessionBuilder::SessionBuilder(std::string session_id, domain::ProbeSource source)
    : source(std::move(source)), session_id_(std::move(session_id)) {}

void SessionBuilder::add_finding(domain::DiagnosticFinding finding) {
  const bool present = std::any_of(findings_.begin(), findings_.end(),
                                   [&](const auto& held) { return held.id == finding.id; });
  if (!present) findings_.push_back(std::move(finding));
}

void SessionBuilder::withdraw_findings_of(std::string_view message_id) {
  // A finding that also rests on other evidence stays.
  std::erase_if(findings_, [&](const auto& held) {
    return held.evidence_refs.size() == 1 && held.evidence_refs.front() == message_id;
  });
}

void SessionBuilder::note_parameter_set(std::string_view kind) {
  if (std::find(parameter_sets_.begin(), parameter_sets_.end(), kind) == parameter_sets_.end()) {
    parameter_sets_.emplace_back(kind);
  }
}

void SessionBuilder::parse_sps_once(media::VideoCodec codec, media::ByteView nal_unit) {
  // Later SPS units are not parsed once sps_info_ is set; a codec other than H.265 is read as
  // H.264.
  if (sps_info_) return;
  sps_info_ = codec == media::VideoCodec::H265 ? media::sps::parse_h265_sps(nal_unit)
                                               : media::sps::parse_h264_sps(nal_unit);
}

void SessionBuilder::on_rtsp_exchange(const rtsp::message::RtspMessageSummary& message, double offset_ms) {
  offset_ms = usable_offset(offset_ms);
  latest_offset_ms_ = std::max(latest_offset_ms_, offset_ms);
  if (message.method_or_status.size() >= 3 && message.method_or_status.starts_with("401")) auth_used = true;
  const bool from_server = message.direction == kServerToClient;
  if (from_server && message.transport) transport_used = with_lower_transport(*message.transport);
  if (from_server) {
    if (const auto status = status_code_of(message.method_or_status)) {
      const StatusAnswer answer{message.id, *status, message.method_or_status, message.related_method,
                                message.transport};
      if (auto finding = status_finding(answer)) add_finding(std::move(*finding));
    }
  }
  // The cap comes last: authentication, transport and findings are still taken from messages that
  // no longer fit the transcript.
  if (messages_.size() >= kMaxTranscriptMessages) {
    ++dropped_messages_;
    return;
  }
  messages_.push_back(exchange_record(message, offset_ms));
}

void SessionBuilder::append_decoded_parameter_set(std::string_view text) {
  if (auto bytes = rtsp::sdp::decode_base64_lenient(trim_ascii_whitespace(text))) append_nal(*bytes);
}

void SessionBuilder::on_sdp_track(const std::vector<rtsp::sdp::SdpTrack>& tracks) {
  for (const auto& track : tracks) {
    // Sets are appended VPS, then SPS, then PPS, as an H.265 SPS names its VPS and a PPS names its
    // SPS.
    const auto vps = fmtp_param(track.fmtp, "sprop-vps");
    if (vps) {
      note_parameter_set("VPS");
      append_decoded_parameter_set(*vps);
    }
    if (track.sps_b64) {
      sps_in_sdp_ = true;
      note_parameter_set("SPS");
      if (auto bytes = rtsp::sdp::decode_base64_lenient(trim_ascii_whitespace(*track.sps_b64))) {
        parse_sps_once(track.video_codec.value_or(media::VideoCodec::H264), *bytes);
        append_nal(*bytes);
      }
    }
    if (track.pps_b64) {
      note_parameter_set("PPS");
      append_decoded_parameter_set(*track.pps_b64);
    }
    if (const auto sps = fmtp_param(track.fmtp, "sprop-sps")) {
      sps_in_sdp_ = true;
      note_parameter_set("SPS");
      if (auto bytes = rtsp::sdp::decode_base64_lenient(trim_ascii_whitespace(*sps))) {
        parse_sps_once(media::VideoCodec::H265, *bytes);
        append_nal(*bytes);
      }
    }
    if (const auto pps = fmtp_param(track.fmtp, "sprop-pps")) {
      note_parameter_set("PPS");
      append_decoded_parameter_set(*pps);
    }
    // Tracks past the cap have already given their parameter sets above; `continue` rather than a
    // break lets the following ones do so too and be counted.
    if (sdp_tracks_.size() >= kMaxSdpTracks) {
      ++dropped_sdp_tracks_;
      continue;
    }
    sdp_tracks_.push_back(track_summary(track, vps));
  }
}

bool SessionBuilder::on_rtp_packet(const media::RtpPacketSummary& packet, double offset_ms,
                                   const std::vector<media::RtpStreamStats>& stream_stats, bool is_video) {
  offset_ms = usable_offset(offset_ms);
  latest_offset_ms_ = std::max(latest_offset_ms_, offset_ms);
  if (!first_rtp_ms_ && media_marks_startup) {
    first_rtp_ms_ = offset_ms;
    HandshakeStep step;
    step.id = "hs-rtp-" + std::to_string(handshake.size() + 1);
    step.stage_label = "First RTP";
    step.direction = kServerToClient;
    step.summary = "SSRC " + media::ssrc_hex(packet.ssrc) + " · PT " + std::to_string(packet.payload_type) +
                   " · seq " + std::to_string(packet.sequence);
    step.offset_ms = offset_ms;
    step.severity = Severity::Ok;
    step.detail = "First RTP packet received (" + std::to_string(packet.payload_size) + " bytes)";
    handshake.push_back(std::move(step));
  }
  add_saturating(rtp_received_, 1);
  // An empty list keeps the previous statistics and jitter. The jitter, the highest of all
  // streams, must be set before tally_telemetry reads it below.
  if (!stream_stats.empty()) {
    stream_stats_ = stream_stats;
    current_jitter_ms_ = 0;
    for (const auto& stats : stream_stats_) {
      current_jitter_ms_ = std::max(current_jitter_ms_, finite_or(stats.jitter_ms, 0.0));
    }
  }
  bool analysed_video = false;
  if (is_video) {
    // Unless the channel is already set, the first video packet fixes it; video on another channel
    // is not analysed and returns false.
    if (!video_channel) video_channel = packet.channel;
    analysed_video = *video_channel == packet.channel;
  }
  if (analysed_video) tally_video_frame(packet, offset_ms);
  tally_telemetry(packet, offset_ms);
  account_rtp_row(packet, offset_ms);
  return analysed_video;
}

void SessionBuilder::tally_video_frame(const media::RtpPacketSummary& packet, double offset_ms) {
  // keep_media_unit extends timestamps through the same clock, so a frame's packets and its units
  // get the same key.
  const std::int64_t key = video_clock_.extend(packet.rtp_timestamp);
  if (beyond_full(frame_table_, key, 2 * kMaxAccessUnits)) return;
  auto [entry, created] = frame_table_.try_emplace(key, FrameEntry{0, 0, packet.rtp_timestamp, offset_ms});
  add_saturating(entry->second.payload_bytes, packet.payload_size);
  add_saturating(entry->second.packets, 1);
  // Only the earliest frames can become access units; a few more than that are kept so a
  // late packet still finds its frame.
  if (created) trim_largest(frame_table_, 2 * kMaxAccessUnits);
}

void SessionBuilder::tally_telemetry(const media::RtpPacketSummary& packet, double offset_ms) {
  const std::uint64_t number = bucket_of(offset_ms);
  if (beyond_full(telemetry_buckets_, number, kMaxTelemetryPoints)) return;
  auto [bucket, created] = telemetry_buckets_.try_emplace(number);
  add_saturating(bucket->second.payload_bytes, packet.payload_size);
  add_saturating(bucket->second.packets, 1);
  add_saturating(bucket->second.lost_packets, packet.warning ? packet.warning->lost_packets() : 0);
  bucket->second.jitter_ms = std::max(bucket->second.jitter_ms, current_jitter_ms_);
  // The series shows the first bucket and the 600 after it; the lowest 601 numbers hold them.
  if (created) trim_largest(telemetry_buckets_, kMaxTelemetryPoints);
}

void SessionBuilder::account_rtp_row(const media::RtpPacketSummary& packet, double offset_ms) {
  if (rtp_packets_.size() >= domain::kMaxRtpPacketRows) {
    ++dropped_rtp_rows_;
    return;
  }
  reserve_bound(rtp_packets_, domain::kMaxRtpPacketRows);
  // rtp_received_ already counts this packet, so the first row gets 1.
  rtp_packets_.push_back(rtp_row(packet, rtp_received_, offset_ms));
}

void SessionBuilder::on_rtcp_packet(const media::RtcpSummary& summary, double offset_ms) {
  offset_ms = usable_offset(offset_ms);
  latest_offset_ms_ = std::max(latest_offset_ms_, offset_ms);
  if (rtcp_packets_.size() >= kMaxRtcpRows) {
    ++dropped_rtcp_rows_;
    return;
  }
  rtcp_packets_.push_back(rtcp_record(summary, offset_ms));
}

void SessionBuilder::on_media_unit(const media::MediaUnit& unit, double offset_ms) {
  offset_ms = usable_offset(offset_ms);
  // Unit labels are lower case already.
  const std::string_view label = unit.label();
  // Separate tests rather than a chain: a label that names several sets has each of them noted.
  if (label.find("vps") != std::string_view::npos) note_parameter_set("VPS");
  if (label.find("sps") != std::string_view::npos) {
    sps_in_band_ = true;
    note_parameter_set("SPS");
  }
  if (label.find("pps") != std::string_view::npos) note_parameter_set("PPS");
  // The check spares later keyframes the copy of the text; mark_first_keyframe repeats it for its
  // other caller, on_cut_keyframe.
  if (!first_keyframe_ms_ && is_keyframe_label(label)) {
    // A keyframe unit carries no warning; its message says what the unit is.
    const auto detail = unit.detail();
    mark_first_keyframe(unit.codec_name(), detail ? std::string(*detail) : unit.message(), offset_ms);
  }
  keep_media_unit(unit);
}

void SessionBuilder::on_cut_keyframe(media::VideoCodec codec, double offset_ms) {
  mark_first_keyframe(codec == media::VideoCodec::H265 ? "h265" : "h264",
                      "keyframe NAL header stored; its payload was cut by the capture's snapshot length",
                      usable_offset(offset_ms));
}

void SessionBuilder::mark_first_keyframe(std::string_view codec_name, std::string detail, double offset_ms) {
  if (first_keyframe_ms_ || !media_marks_startup) return;
  first_keyframe_ms_ = offset_ms;
  HandshakeStep step;
  step.id = "hs-idr-" + std::to_string(handshake.size() + 1);
  step.stage_label = "First IDR";
  step.direction = kServerToClient;
  step.summary = ascii_uppercase(codec_name) + " keyframe received";
  step.offset_ms = offset_ms;
  step.severity = Severity::Ok;
  step.detail = std::move(detail);
  handshake.push_back(std::move(step));
}

void SessionBuilder::keep_media_unit(const media::MediaUnit& unit) {
  // Taken before the timestamp test, so a unit without a timestamp still sets the codec.
  if (!first_unit_codec_) first_unit_codec_ = unit.codec;
  if (!unit.rtp_timestamp) {
    // Grouping goes by timestamp: such a unit belongs to no frame.
    return;
  }
  const std::int64_t key = video_clock_.extend(*unit.rtp_timestamp);
  auto group = frame_groups_.find(key);
  if (group == frame_groups_.end()) {
    // With the table full, a key above the last is turned away at once, while a lower one is let
    // in and pushes out the last. If there were room for three and 0, 3000 and 9000 were held,
    // 12000 would be dropped and 6000 would replace 9000.
    if (frame_groups_.size() >= kMaxAccessUnits && key > std::prev(frame_groups_.end())->first) {
      ++dropped_media_units_;
      return;
    }
    group = frame_groups_.emplace(key, FrameGroup{*unit.rtp_timestamp, {}}).first;
    if (frame_groups_.size() > kMaxAccessUnits) {
      // The new key lies below the last one here, so the group erased is not the new one and
      // `group` stays valid. The units of the erased group count as dropped.
      dropped_media_units_ += std::prev(frame_groups_.end())->second.units.size();
      frame_groups_.erase(std::prev(frame_groups_.end()));
    }
  }
  if (group->second.units.size() >= kMaxUnitsPerFrame) {
    ++dropped_media_units_;
    return;
  }
  // The packet id is copied into a string that the kept unit owns, and the field in the copied
  // unit is cleared, so the id has to be read from the string.
  KeptUnit& kept = group->second.units.emplace_back(KeptUnit{unit, std::string(unit.packet_id)});
  kept.unit.packet_id = {};
}

}  // namespace korvane::backend::session_build
