#include "backend/replay/capture_replay.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backend/replay/capture_findings.hpp"
#include "backend/replay/keyframe_timeline.hpp"
#include "backend/replay/rtsp_text.hpp"
#include "backend/replay/tcp_reassembly.hpp"
#include "backend/session_build/builder_text.hpp"
#include "backend/session_build/media_ingest.hpp"
#include "codecs/nal_header_guess.hpp"
#include "common/ascii.hpp"
#include "common/network_order.hpp"
#include "common/utf8.hpp"
#include "domain/metadata_keys.hpp"
#include "message/header_list.hpp"
#include "message/transcript.hpp"
#include "model/sanitized_url.hpp"
#include "pcap/capture/capture.hpp"
#include "rtcp/rtcp_summary.hpp"
#include "sdp/sdp_tracks.hpp"
#include "transport/transport_header.hpp"

namespace korvane::backend::replay {

namespace {

namespace capture = ::korvane::pcap::capture;
using ::korvane::pcap::Ipv4Address;
using ::korvane::pcap::PacketView;
using ::korvane::pcap::TransportKind;
using session_build::SessionBuilder;

constexpr const char* kServerToClient = "server -> client";
constexpr const char* kClientToServer = "client -> server";
// Relative control attributes of an SDP that came before any request target resolve here.
constexpr const char* kPlaceholderBaseUrl = "rtsp://capture.invalid/";
constexpr const char* kFallbackFileName = "capture.pcap";
// The transport of a session whose Transport headers the capture cut off, named as a live
// probe names the transport it asked for.
constexpr const char* kInterleavedTransport = "RTP/AVP/TCP (interleaved)";
constexpr const char* kUnicastUdpTransport = "RTP/AVP/UDP (unicast)";

// Bounds on the replay's own tables, so that no capture makes them grow without end.
constexpr std::size_t kMaxCseqEntries = 4'096;
constexpr std::size_t kMaxTrackKeys = 1'024;
constexpr std::size_t kMaxUdpRoutes = 128;
constexpr std::size_t kMaxUnansweredPerConnection = 64;
// RTP without signalling gets one channel per SSRC, as a route would: 0, 2, 4, ….
constexpr std::size_t kMaxFallbackChannels = 128;

struct UdpMediaRoute {
  Ipv4Address server_ip{};
  Ipv4Address client_ip{};
  std::uint16_t server_rtp_port = 0;
  std::uint16_t server_rtcp_port = 0;
  std::uint16_t client_rtp_port = 0;
  std::uint16_t client_rtcp_port = 0;
  std::uint8_t rtp_channel = 0;
  std::uint8_t rtcp_channel = 0;
  // Of a route taken from a SETUP request before its answer: the request's CSeq. A server may
  // send media before it answers; the answer then only completes the route, or closes it.
  std::optional<std::string> requested_cseq;
  bool closed = false;  // the SETUP it was taken from failed
};

// A map that refuses new keys once full; replacing a held key always works.
template <typename Map, typename Value>
void put_bounded(Map& map, const std::string& key, Value&& value, std::size_t limit) {
  if (map.size() >= limit && !map.contains(key)) return;
  map.insert_or_assign(key, std::forward<Value>(value));
}

// A replayed answer's step: unlike a live probe's (exchange.cpp), statuses outside 4xx and 5xx
// and a missing status are only information, as the capture shows what happened, not a failure
// of ours. The two differ on purpose.
domain::Severity replayed_step_severity(std::optional<std::uint16_t> status) {
  if (!status) return domain::Severity::Info;
  if (*status >= 200 && *status <= 299) return domain::Severity::Ok;
  if (*status == 301 || *status == 302 || *status == 401) return domain::Severity::Info;
  if (*status >= 400 && *status <= 599) return domain::Severity::Error;
  return domain::Severity::Info;
}

bool looks_like_rtp(std::span<const std::uint8_t> payload) {
  if (payload.size() < 12 || payload[0] < 0x80 || payload[0] > 0xBF) return false;
  const std::uint8_t type = payload[1] & 0x7F;
  return type == 0 || type == 8 || type == 26 || type == 33 || type >= 96;
}

const char* detect_format(std::span<const std::uint8_t> bytes) {
  const bool pcapng = bytes.size() >= 4 && bytes[0] == 0x0A && bytes[1] == 0x0D && bytes[2] == 0x0D && bytes[3] == 0x0A;
  return pcapng ? "pcapng" : "pcap";
}

// A request on its connection, until the answer to it comes.
struct UnansweredRequest {
  std::optional<std::string> cseq;
  std::string method;
  std::optional<double> offset;
  bool cut = false;  // the capture stored only its first bytes
};

class CaptureReplay {
 public:
  CaptureReplay(const std::string& file_name)
      : builder_("pcap-" + session_slug(file_name), domain::ProbeSource{}) {
    builder_.transport_used = kReplayTransport;
  }

  void on_packet(const PacketView& packet) {
    ++packets_seen_;
    if (packet.cut()) ++cut_packets_;
    const double offset = offset_of(packet.timestamp_us);
    const auto arrival_ms = static_cast<std::int64_t>(packet.timestamp_us / 1000);
    if (packet.transport == TransportKind::Udp) {
      on_udp(packet, offset, arrival_ms);
    } else {
      on_tcp(packet, offset, arrival_ms);
    }
  }

  // Captures without signalling: the RTP-looking datagrams of a second walk form one stream.
  bool wants_fallback() const {
    return builder_.rtp_received() == 0 &&
           std::all_of(routes_.begin(), routes_.end(), [](const UdpMediaRoute& route) { return route.closed; });
  }

  // Media that no SETUP of the capture's RTSP session named is not that session's: it does
  // not tell when the session's media began. Unless a SETUP was accepted whose Transport the
  // capture cut off: then the media went where it said.
  void begin_fallback() {
    if (session_start_ms_ && !setup_transport_unread_) builder_.media_marks_startup = false;
  }

  void on_fallback_packet(const PacketView& packet) {
    if (packet.transport != TransportKind::Udp || !looks_like_rtp(packet.payload)) return;
    const double offset = offset_of(packet.timestamp_us);
    analyze_rtp(fallback_channel(packet.payload), packet.payload, offset,
                static_cast<std::int64_t>(packet.timestamp_us / 1000), !packet.cut());
  }

  void end_fallback() {
    if (builder_.rtp_received() > 0) {
      builder_.transport_used = setup_transport_unread_ ? kUnicastUdpTransport : kUdpOnlyTransport;
    }
  }

  std::uint64_t packets_seen() const { return packets_seen_; }

  // `complete`: the reader came to the end of the file, else `end_reason` says why it stopped.
  domain::StreamSession finish(domain::ProbeSource::PacketCapture source, bool complete, const std::string& end_reason,
                               const session_build::DiagnoseFn& diagnose) && {
    media_.flush(builder_, builder_.latest_offset_ms());
    builder_.metadata[domain::metadata_keys::kCaptureFormat] = source.format;
    builder_.metadata[domain::metadata_keys::kCapturePacketCount] = std::to_string(source.capture_packets);
    builder_.metadata[domain::metadata_keys::kCaptureEnd] = end_reason;
    const auto& counts = reassembly_.counts();
    const std::pair<const char*, std::uint64_t> facts[] = {
        {domain::metadata_keys::kReplayDiscardedBytes, counts.discarded_bytes + reassembly_.pending_bytes()},
        {domain::metadata_keys::kReplayOversizedMessages, counts.oversized_messages},
        {domain::metadata_keys::kReplayRefusedFlows, counts.refused_flows},
        {domain::metadata_keys::kReplayRetransmittedBytes, counts.retransmitted_bytes},
        {domain::metadata_keys::kReplayCutUnits, counts.cut_units},
        {domain::metadata_keys::kCutPackets, cut_packets_},
        {domain::metadata_keys::kReplayDroppedSteps, dropped_steps_},
    };
    for (const auto& [key, count] : facts) {
      if (count > 0) builder_.metadata[key] = std::to_string(count);
    }
    if (!complete) builder_.add_finding(capture_cut_short_finding(end_reason, source.capture_packets));
    if (cut_packets_ > 0) builder_.add_finding(snapshot_length_finding(cut_packets_, packets_seen_));
    if (counts.refused_flows > 0) builder_.add_finding(tcp_flow_limit_finding(counts.refused_flows, kMaxTrackedFlows));
    if (builder_.transport_used == kReplayTransport && interleaved_rtp_) builder_.transport_used = kInterleavedTransport;
    builder_.source = domain::ProbeSource{std::move(source)};
    auto session = std::move(builder_).finish(nullptr);
    count_startup_from_session_start(session.video_spec);
    gop_from_stored_headers(session.video_spec);
    if (diagnose) session.findings = diagnose(session);
    return session;
  }

 private:
  double offset_of(std::uint64_t timestamp_us) {
    if (!first_timestamp_us_) first_timestamp_us_ = timestamp_us;
    if (timestamp_us < *first_timestamp_us_) return 0.0;
    return static_cast<double>(timestamp_us - *first_timestamp_us_) / 1000.0;
  }

  // The startup figures count from the session's first RTSP request, not from the first packet
  // of the file, which may be unrelated traffic seconds before. Media that came before any
  // request (a capture started mid-session) keeps the file's start.
  void count_startup_from_session_start(domain::VideoStreamSpec& spec) const {
    if (!session_start_ms_) return;
    for (std::optional<double>* figure : {&spec.time_to_first_rtp_ms, &spec.time_to_first_idr_ms}) {
      if (*figure && **figure >= *session_start_ms_) **figure -= *session_start_ms_;
    }
  }

  // "rtp-12", "rtcp-13", …: one counter numbers the records of all three kinds.
  session_build::RecordId next_id(std::string_view prefix) { return {prefix, ++next_record_number_}; }

  // The channel of a datagram's SSRC in a capture without signalling, so that each stream
  // is analysed on its own, as if a SETUP had named it.
  std::uint8_t fallback_channel(std::span<const std::uint8_t> datagram) {
    const std::uint32_t ssrc = common::read_be32(datagram, 8);
    if (const auto known = fallback_channels_.find(ssrc); known != fallback_channels_.end()) return known->second;
    const std::size_t k = std::min(fallback_channels_.size(), kMaxFallbackChannels - 1);
    const auto channel = static_cast<std::uint8_t>(2 * k);
    if (fallback_channels_.size() < kMaxFallbackChannels) fallback_channels_.emplace(ssrc, channel);
    return channel;
  }

  void on_udp(const PacketView& packet, double offset, std::int64_t arrival_ms) {
    for (const auto& route : routes_) {
      if (route.closed || route.server_ip != packet.src_ip || route.client_ip != packet.dst_ip) continue;
      if (packet.dst_port == route.client_rtp_port &&
          (route.server_rtp_port == 0 || route.server_rtp_port == packet.src_port)) {
        analyze_rtp(route.rtp_channel, packet.payload, offset, arrival_ms, !packet.cut());
        return;
      }
      if (packet.dst_port == route.client_rtcp_port &&
          (route.server_rtcp_port == 0 || route.server_rtcp_port == packet.src_port)) {
        // A compound packet cut short would be read as whole: leave it out.
        if (!packet.cut()) on_rtcp(route.rtcp_channel, packet.payload, offset);
        return;
      }
    }
  }

  void on_tcp(const PacketView& packet, double offset, std::int64_t arrival_ms) {
    const TcpFlow flow{packet.src_ip, packet.src_port, packet.dst_ip, packet.dst_port};
    const bool known = rtsp_flows_.contains(flow) || rtsp_flows_.contains(flow.reversed());
    const TcpSegment segment{packet.payload, packet.tcp_sequence, packet.wire_payload_size};
    reassembly_.feed(flow, segment, known, [&](const StreamUnit& unit) {
      if (const auto* frame = std::get_if<InterleavedUnit>(&unit)) {
        on_interleaved(*frame, offset, arrival_ms);
      } else if (const auto* message = std::get_if<MessageUnit>(&unit)) {
        on_message(*message, flow, offset);
      } else {
        // Packets sent in the bytes the capture did not store leave gaps that are no loss.
        media_.analyzer.pass_capture_gap();
      }
    });
  }

  void on_interleaved(const InterleavedUnit& frame, double offset, std::int64_t arrival_ms) {
    if (rtcp_channels_.contains(frame.channel)) {
      // A compound packet cut short would be read as whole: leave it out.
      if (frame.whole) on_rtcp(frame.channel, frame.payload, offset);
    } else if (rtp_channels_.contains(frame.channel) || frame.channel % 2 == 0) {
      interleaved_rtp_ = true;
      analyze_rtp(frame.channel, frame.payload, offset, arrival_ms, frame.whole);
    }
  }

  void on_rtcp(std::uint8_t channel, std::span<const std::uint8_t> bytes, double offset) {
    builder_.on_rtcp_packet(media::rtcp::summarize_packet(std::string(next_id("rtcp").view()), channel, bytes), offset);
  }

  // `whole`: the capture stored the packet as sent; a cut payload is not depacketized.
  void analyze_rtp(std::uint8_t channel, std::span<const std::uint8_t> bytes, double offset, std::int64_t arrival_ms,
                   bool whole) {
    const session_build::RecordId id = next_id("rtp");
    const session_build::PacketTime time{arrival_ms, media::CaptureTime::capture_offset(offset)};
    if (media_.ingest_rtp(builder_, id.view(), channel, bytes, offset, time, whole)) {
      note_video_frame(channel, bytes, offset, whole);
    } else if (!whole) {
      // Cut inside its RTP header: a packet was sent here whose number the file cannot tell,
      // so the gap it leaves in its stream is no loss.
      media_.analyzer.pass_capture_gap();
    }
  }

  // Every packet of the analysed video stream, cut or whole, marks its frame in the timeline
  // that stands in for the GOP when the cut payloads could not be depacketized.
  // A keyframe whose payload was cut still marks the first keyframe by its stored NAL header.
  void note_video_frame(std::uint8_t channel, std::span<const std::uint8_t> bytes, double offset, bool whole) {
    if (builder_.video_channel != channel) return;
    const auto payload = media::RtpAnalyzer::payload_of(bytes);
    if (!payload) return;
    if (!video_codec_) {
      if (media_.analyzer.channel_track(channel)) {
        video_codec_ = media_.analyzer.channel_is_h265(channel) ? common::VideoCodec::H265 : common::VideoCodec::H264;
      } else {
        video_codec_ = media::guess_codec_from_payload(*payload);
      }
    }
    const bool keyframe = video_codec_ && carries_keyframe(*video_codec_, *payload);
    keyframes_.note(common::read_be32(bytes, 4), keyframe);
    if (keyframe && !whole) builder_.on_cut_keyframe(*video_codec_, offset);
  }

  // A capture that cut the payloads leaves the depacketized frames short of keyframes and of
  // the frames between them: the GOP comes from the packets' timestamps and stored payload
  // starts instead.
  void gop_from_stored_headers(domain::VideoStreamSpec& spec) const {
    if (cut_packets_ == 0) return;
    spec.idr_count = std::max(spec.idr_count, keyframes_.keyframes());
    const auto figures = keyframes_.figures();
    if (!figures) return;
    spec.gop_ms = figures->gop_ms;
    spec.gop_frames = figures->gop_frames;
  }

  // A message cut by the capture's snapshot length holds what was stored whole of it: its
  // head's lines, and the stored start of its body, which is not read.
  void on_message(const MessageUnit& message, const TcpFlow& flow, double offset) {
    const std::span<const std::uint8_t> bytes = message.bytes;
    rtsp_flows_.insert(flow);
    rtsp_flows_.insert(flow.reversed());
    const bool response = bytes.size() >= 5 && std::string_view(reinterpret_cast<const char*>(bytes.data()), 5) == "RTSP/";
    auto cseq = message_header_value(bytes, "CSeq");
    std::optional<std::string> related_method;
    std::optional<double> request_offset;
    if (!response) {
      if (!session_start_ms_) session_start_ms_ = offset;
      const auto method = request_method(bytes);
      if (method) note_request(flow, UnansweredRequest{cseq, *method, offset, !message.whole});
      if (cseq && method) {
        put_bounded(methods_by_cseq_, *cseq, *method, kMaxCseqEntries);
        put_bounded(request_offsets_by_cseq_, *cseq, offset, kMaxCseqEntries);
        const auto target = request_target(bytes);
        // Tracks are known by their sanitised control URL, so the target is looked up the same way.
        if (*method == "SETUP" && target) {
          put_bounded(setup_targets_by_cseq_, *cseq, rtsp::model::sanitize_url(*target), kMaxCseqEntries);
        }
        if (*method == "SETUP") {
          if (auto transport = message_header_value(bytes, "Transport")) {
            route_requested(*transport, *cseq, flow);
            put_bounded(setup_transports_by_cseq_, *cseq, std::move(*transport), kMaxCseqEntries);
          }
        }
        if ((*method == "OPTIONS" || *method == "DESCRIBE") && target) last_request_url_ = *target;
      }
      related_method = method;
    } else if (auto answered = answered_request(flow.reversed(), cseq, message.whole)) {
      cseq = std::move(answered->cseq);
      related_method = std::move(answered->method);
      request_offset = answered->offset;
    }
    const std::string id(next_id("rtsp").view());
    auto record = rtsp::message::build_exchange_record_unpaired(id, response ? kServerToClient : kClientToServer,
                                                             bytes, related_method);
    if (!message.whole) record.warnings.emplace_back(kCutMessageWarning);
    if (response) add_response_step(record, request_offset, offset);
    builder_.on_rtsp_exchange(record, offset);
    if (!response) return;

    if (message.whole && record.content_type &&
        common::ascii_lowercase(*record.content_type).find("application/sdp") != std::string::npos) {
      read_sdp(bytes, record);
    }
    const auto status = session_build::status_code_of(record.method_or_status);
    if (!status || *status < 200 || *status > 299) {
      if (status) close_requested_route(cseq);
      return;
    }
    if (record.transport) {
      bind_transport(*record.transport, cseq, flow);
    } else if (const auto asked = requested_transport(message, cseq)) {
      builder_.transport_used = session_build::with_lower_transport(*asked);
      bind_transport(*asked, cseq, flow);
    } else if (!message.whole && related_method == "SETUP") {
      // Accepted, but neither the answer nor the request kept where the media goes.
      setup_transport_unread_ = true;
    }
  }

  void note_request(const TcpFlow& flow, UnansweredRequest request) {
    std::deque<UnansweredRequest>& waiting = unanswered_[flow];
    if (waiting.size() >= kMaxUnansweredPerConnection) waiting.pop_front();
    waiting.push_back(std::move(request));
  }

  // The request an answer answers: the one its CSeq names, else, when the capture cut the
  // CSeq off the answer or the request, the oldest request still unanswered on the
  // connection, as answers come in the order of the requests.
  std::optional<UnansweredRequest> answered_request(const TcpFlow& request_flow, const std::optional<std::string>& cseq,
                                                    bool whole) {
    std::optional<UnansweredRequest> answered;
    std::deque<UnansweredRequest>* waiting = nullptr;
    if (const auto found = unanswered_.find(request_flow); found != unanswered_.end()) waiting = &found->second;
    if (cseq) {
      if (waiting) {
        const auto named = std::find_if(waiting->begin(), waiting->end(),
                                        [&](const UnansweredRequest& request) { return request.cseq == cseq; });
        if (named != waiting->end()) waiting->erase(waiting->begin(), named + 1);
      }
      const auto method = methods_by_cseq_.find(*cseq);
      if (method != methods_by_cseq_.end()) {
        answered = UnansweredRequest{cseq, method->second, std::nullopt, false};
        if (const auto sent = request_offsets_by_cseq_.find(*cseq); sent != request_offsets_by_cseq_.end()) {
          answered->offset = sent->second;
        }
        return answered;
      }
    }
    if (!waiting || waiting->empty()) return answered;
    if (whole && !waiting->front().cut) {
      // An answer sent without a CSeq, or with one no request had, says what it answers: nothing.
      if (!cseq) waiting->pop_front();
      return answered;
    }
    answered = std::move(waiting->front());
    waiting->pop_front();
    if (cseq) answered->cseq = cseq;
    return answered;
  }

  // A SETUP asking for UDP media names the client's ports: media sent there before the answer
  // (a server that starts sending first) is the track's as well.
  void route_requested(const std::string& transport, const std::string& cseq, const TcpFlow& flow) {
    const auto ports = rtsp::transport::parse_udp_ports(transport);
    if (!ports || routes_.size() >= kMaxUdpRoutes) return;
    UdpMediaRoute route;
    // The request travels from the client to the server.
    route.server_ip = flow.dst_ip;
    route.client_ip = flow.src_ip;
    route.client_rtp_port = ports->client.first;
    route.client_rtcp_port = ports->client.second;
    route.requested_cseq = cseq;
    add_route(std::move(route), cseq);
  }

  UdpMediaRoute* requested_route(const std::optional<std::string>& cseq) {
    if (!cseq) return nullptr;
    const auto found = std::find_if(routes_.begin(), routes_.end(), [&](const UdpMediaRoute& route) {
      return route.requested_cseq == cseq;
    });
    return found == routes_.end() ? nullptr : &*found;
  }

  void close_requested_route(const std::optional<std::string>& cseq) {
    if (UdpMediaRoute* route = requested_route(cseq)) route->closed = true;
  }

  // An answer cut before its Transport header accepted the SETUP it answers: the media goes
  // where the request asked for it.
  const std::string* requested_transport(const MessageUnit& answer, const std::optional<std::string>& cseq) const {
    if (answer.whole || !cseq) return nullptr;
    const auto asked = setup_transports_by_cseq_.find(*cseq);
    return asked == setup_transports_by_cseq_.end() ? nullptr : &asked->second;
  }

  void add_response_step(const rtsp::message::RtspMessageSummary& record, std::optional<double> request_offset,
                         double offset) {
    if (builder_.handshake.size() >= session_build::kMaxTranscriptMessages) {
      ++dropped_steps_;
      return;
    }
    domain::HandshakeStep step;
    step.id = "hs-" + std::to_string(builder_.handshake.size() + 1);
    step.stage_label = record.related_method.value_or("RTSP");
    step.direction = kServerToClient;
    step.summary = record.method_or_status;
    step.status_code = session_build::status_code_of(record.method_or_status);
    step.offset_ms = offset;
    if (request_offset) step.rtt_ms = std::max(0.0, offset - *request_offset);
    step.severity = replayed_step_severity(step.status_code);
    step.detail = record.transport.value_or(record.method_or_status);
    step.message_id = record.id;
    builder_.handshake.push_back(std::move(step));
  }

  void read_sdp(std::span<const std::uint8_t> bytes, const rtsp::message::RtspMessageSummary& record) {
    const auto body_start = head_end(bytes);
    if (!body_start) return;
    const auto body = bytes.subspan(*body_start);
    const std::string base = last_request_url_.value_or(kPlaceholderBaseUrl);
    const auto content_base_header = rtsp::message::header_value(record.headers, "Content-Base");
    const auto content_location_header = rtsp::message::header_value(record.headers, "Content-Location");
    const std::optional<std::string_view> content_base = content_base_header;
    const std::optional<std::string_view> content_location = content_location_header;
    auto tracks = rtsp::sdp::parse_sdp_tracks(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), base, content_base,
        content_location);
    if (!tracks.ok()) return;
    builder_.on_sdp_track(*tracks);
    media_.learn_tracks(session_build::media_tracks_of(*tracks));
    const auto control_base = rtsp::sdp::control_base_url(base, content_base, content_location);
    for (const auto& track : *tracks) {
      if (track.resolved_control) put_bounded(tracks_by_key_, *track.resolved_control, track, kMaxTrackKeys);
      // A client that resolved the control as a URL reference (rtsp://h/streamid=0 for
      // rtsp://h/cam1) sent its SETUP there: that target names the track as well.
      if (control_base.ok()) {
        if (const auto as_reference = rtsp::sdp::resolve_control_as_reference(*control_base, track.control)) {
          put_bounded(tracks_by_reference_, rtsp::model::sanitize_url(*as_reference), track.id, kMaxTrackKeys);
        }
      }
      put_bounded(tracks_by_key_, track.id, track, kMaxTrackKeys);
    }
  }

  void bind_transport(const std::string& transport, const std::optional<std::string>& cseq, const TcpFlow& flow) {
    if (const auto channels = rtsp::transport::parse_interleaved_channels(transport)) {
      rtp_channels_.insert(channels->first);
      rtcp_channels_.insert(channels->second);
      bind_setup_track(cseq, channels->first);
      return;
    }
    const auto ports = rtsp::transport::parse_udp_ports(transport);
    if (!ports) return;
    UdpMediaRoute answered;
    // The answer travels from the server to the client.
    answered.server_ip = flow.src_ip;
    answered.client_ip = flow.dst_ip;
    if (ports->server) {
      answered.server_rtp_port = ports->server->first;
      answered.server_rtcp_port = ports->server->second;
    }
    answered.client_rtp_port = ports->client.first;
    answered.client_rtcp_port = ports->client.second;
    if (UdpMediaRoute* requested = requested_route(cseq)) {
      answered.rtp_channel = requested->rtp_channel;
      answered.rtcp_channel = requested->rtcp_channel;
      // Its track was bound when the request named it.
      *requested = std::move(answered);
      return;
    }
    if (routes_.size() >= kMaxUdpRoutes) return;
    add_route(std::move(answered), cseq);
  }

  void add_route(UdpMediaRoute route, const std::optional<std::string>& cseq) {
    const auto k = static_cast<std::uint8_t>(routes_.size());
    route.rtp_channel = static_cast<std::uint8_t>(2 * k);
    route.rtcp_channel = static_cast<std::uint8_t>(2 * k + 1);
    routes_.push_back(std::move(route));
    bind_setup_track(cseq, routes_.back().rtp_channel);
  }

  // The track a SETUP target names: its resolved control, else the control resolved as a
  // URL reference.
  const rtsp::sdp::SdpTrack* track_named_by(const std::string& target) const {
    if (const auto track = tracks_by_key_.find(target); track != tracks_by_key_.end()) return &track->second;
    if (const auto id = tracks_by_reference_.find(target); id != tracks_by_reference_.end()) {
      if (const auto track = tracks_by_key_.find(id->second); track != tracks_by_key_.end()) return &track->second;
    }
    return nullptr;
  }

  void bind_setup_track(const std::optional<std::string>& cseq, std::uint8_t channel) {
    const rtsp::sdp::SdpTrack* chosen = nullptr;
    if (cseq) {
      if (const auto target = setup_targets_by_cseq_.find(*cseq); target != setup_targets_by_cseq_.end()) {
        chosen = track_named_by(target->second);
      }
    }
    if (!chosen) {
      for (const auto& [key, track] : tracks_by_key_) {
        if (!channels_by_track_.contains(track.id)) {
          chosen = &track;
          break;
        }
      }
    }
    if (!chosen) return;
    channels_by_track_.insert_or_assign(chosen->id, channel);
    // The session analyses the frames of the first video track set up.
    if (!builder_.video_channel && common::ascii_iequals(chosen->media, "video")) builder_.video_channel = channel;

    std::vector<std::pair<media::MediaTrack, std::uint8_t>> table;
    for (const auto& [key, track] : tracks_by_key_) {
      if (const auto bound = channels_by_track_.find(track.id); bound != channels_by_track_.end()) {
        table.emplace_back(session_build::media_track_of(track), bound->second);
      }
    }
    media_.analyzer.set_tracks(std::move(table));
  }

  SessionBuilder builder_;
  session_build::MediaIngest media_;
  TcpReassembly reassembly_;
  std::optional<std::uint64_t> first_timestamp_us_;
  std::optional<double> session_start_ms_;  // the offset of the first RTSP request
  std::vector<UdpMediaRoute> routes_;
  std::optional<std::string> last_request_url_;
  std::uint64_t next_record_number_ = 0;
  std::map<std::string, std::string> methods_by_cseq_;
  std::map<std::string, double> request_offsets_by_cseq_;
  std::map<std::string, std::string> setup_targets_by_cseq_;
  std::map<std::string, std::string> setup_transports_by_cseq_;  // the Transport each SETUP asked for
  std::map<std::string, rtsp::sdp::SdpTrack> tracks_by_key_;
  // Track ids by their control resolved as a URL reference, for SETUPs of clients that did so.
  std::map<std::string, std::string> tracks_by_reference_;
  std::map<std::string, std::uint8_t> channels_by_track_;
  std::unordered_set<TcpFlow, TcpFlowHash> rtsp_flows_;
  // The requests of each connection still unanswered, oldest first, by the requests' direction.
  std::unordered_map<TcpFlow, std::deque<UnansweredRequest>, TcpFlowHash> unanswered_;
  bool setup_transport_unread_ = false;  // a SETUP was accepted whose Transport the capture cut off
  bool interleaved_rtp_ = false;         // RTP came interleaved on an RTSP connection
  std::set<std::uint8_t> rtp_channels_;
  std::set<std::uint8_t> rtcp_channels_;
  // Looked up for every datagram of a capture without signalling.
  std::unordered_map<std::uint32_t, std::uint8_t> fallback_channels_;
  std::optional<common::VideoCodec> video_codec_;  // of the analysed video stream
  KeyframeTimeline keyframes_;
  std::uint64_t packets_seen_ = 0;
  std::uint64_t cut_packets_ = 0;
  std::uint64_t dropped_steps_ = 0;
};

// Walks the capture twice at most: once for everything, once more for RTP over UDP when the
// first walk found neither RTP nor a UDP route.
template <typename Walk>
Result<domain::StreamSession> run_replay(const std::string& file_name, const char* format_guess, Walk walk,
                                         const std::atomic<bool>* stop, const session_build::DiagnoseFn& diagnose) {
  CaptureReplay replay(file_name);
  ::korvane::pcap::WalkControl control{stop};
  auto walked = walk([&](const PacketView& packet) { replay.on_packet(packet); }, &control);
  if (stop && stop->load()) return cancelled(kReplayStopped);
  if (!walked.ok() && replay.packets_seen() == 0) return fail(walked.error_text());
  if (replay.wants_fallback()) {
    replay.begin_fallback();
    ::korvane::pcap::WalkControl second{stop};
    (void)walk([&](const PacketView& packet) { replay.on_fallback_packet(packet); }, &second);
    if (stop && stop->load()) return cancelled(kReplayStopped);
    replay.end_fallback();
  }
  domain::ProbeSource::PacketCapture source;
  source.file_name = file_name;
  // Packet records in both cases: a file cut short counts the whole records it holds.
  source.capture_packets = control.records;
  source.format = walked.ok() ? ::korvane::pcap::format_text(walked->format) : format_guess;
  const std::string end_reason = walked.ok() ? "complete" : walked.error_text();
  return std::move(replay).finish(std::move(source), walked.ok(), end_reason, diagnose);
}

std::string file_name_of(const std::string& path) {
  const std::filesystem::path name = std::filesystem::path(path).filename();
  const std::string text = name.string();
  if (text.empty() || common::decode_utf8_lossy(text) != text) return kFallbackFileName;
  return text;
}

}  // namespace

Result<domain::StreamSession> replay_capture(const std::string& file_name, std::span<const std::uint8_t> bytes,
                                             const session_build::DiagnoseFn& diagnose) {
  return run_replay(
      file_name, detect_format(bytes),
      [&](const ::korvane::pcap::PacketVisitor& visitor, ::korvane::pcap::WalkControl* control) {
        return capture::visit_packets(bytes, visitor, control);
      },
      nullptr, diagnose);
}

Result<domain::StreamSession> import_capture_file(const std::string& path, const std::atomic<bool>* stop,
                                                  const session_build::DiagnoseFn& diagnose) {
  std::uint8_t magic[4] = {};
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    (void)std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
  }
  return run_replay(
      file_name_of(path), detect_format(magic),
      [&](const ::korvane::pcap::PacketVisitor& visitor, ::korvane::pcap::WalkControl* control) {
        return capture::visit_capture_file(path, visitor, control);
      },
      stop, diagnose);
}

}  // namespace korvane::backend::replay
