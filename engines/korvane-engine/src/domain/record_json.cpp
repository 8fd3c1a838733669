// The media, transcript and track records, each a table for the shared record reader and
// writer.
#include <array>

#include "domain/session_json.hpp"
#include "json/record.hpp"

namespace korvane::domain {

using json::field;

namespace {

// Each entry ties a JSON key to a member through a pointer to that member. Renaming the C++ member
// therefore leaves stored text alone, while changing the quoted key changes the format. All
// entries have one common type, whatever the type of the member, which is what lets std::array
// deduce its element type and size from the list.
constexpr std::array kVideoSpecFields = {
    field<&VideoStreamSpec::codec>("codec"),
    field<&VideoStreamSpec::profile>("profile"),
    field<&VideoStreamSpec::level>("level"),
    field<&VideoStreamSpec::width>("width"),
    field<&VideoStreamSpec::height>("height"),
    field<&VideoStreamSpec::chroma_format>("chroma_format"),
    field<&VideoStreamSpec::bit_depth>("bit_depth"),
    field<&VideoStreamSpec::fps_estimate>("fps_estimate"),
    field<&VideoStreamSpec::ref_frames>("ref_frames"),
    field<&VideoStreamSpec::parameter_sets>("parameter_sets"),
    field<&VideoStreamSpec::sps_in_sdp>("sps_in_sdp"),
    field<&VideoStreamSpec::sps_in_band>("sps_in_band"),
    field<&VideoStreamSpec::idr_count>("idr_count"),
    field<&VideoStreamSpec::gop_frames>("gop_frames"),
    field<&VideoStreamSpec::gop_ms>("gop_ms"),
    field<&VideoStreamSpec::time_to_first_rtp_ms>("time_to_first_rtp_ms"),
    field<&VideoStreamSpec::time_to_first_idr_ms>("time_to_first_idr_ms"),
    field<&VideoStreamSpec::corrupted_frames>("corrupted_frames"),
    field<&VideoStreamSpec::total_frames>("total_frames"),
};
// The field count in the second text is a literal and is not taken from the table, so a twentieth
// field means changing 19 to 20 here as well.
constexpr json::RecordSpec kVideoSpec{"struct VideoStreamSpec", "struct VideoStreamSpec with 19 elements",
                                      kVideoSpecFields};

// Writing and reading both see the record only through this table, so a member without an entry is
// neither stored nor restored. A new figure needs an entry here and a 13 in place of the 12 in the
// spec below.
constexpr std::array kMetricsFields = {
    field<&RtpStreamMetrics::stream_id>("stream_id"),
    field<&RtpStreamMetrics::track_id>("track_id"),
    field<&RtpStreamMetrics::ssrc>("ssrc"),
    field<&RtpStreamMetrics::payload_type>("payload_type"),
    field<&RtpStreamMetrics::packet_count>("packet_count"),
    field<&RtpStreamMetrics::lost_packets>("lost_packets"),
    field<&RtpStreamMetrics::duplicated_packets>("duplicated_packets"),
    field<&RtpStreamMetrics::reordered_packets>("reordered_packets"),
    field<&RtpStreamMetrics::loss_ratio_pct>("loss_ratio_pct"),
    field<&RtpStreamMetrics::jitter_ms>("jitter_ms"),
    field<&RtpStreamMetrics::bitrate_kbps>("bitrate_kbps"),
    field<&RtpStreamMetrics::peak_bitrate_kbps>("peak_bitrate_kbps"),
};
// The spec names the table above, so the table has to be declared first. Both are constexpr at
// namespace scope, so they exist for the whole run and need no set-up before the first read or
// write.
constexpr json::RecordSpec kMetrics{"struct RtpStreamMetrics", "struct RtpStreamMetrics with 12 elements",
                                    kMetricsFields};

// The packet type is stored twice, as packet_type and as packet_type_name. The table only binds
// keys to members and does not derive one from the other, so whoever fills the record must keep
// the two in agreement.
constexpr std::array kRtcpFields = {
    field<&RtcpPacketRecord::id>("id"),
    field<&RtcpPacketRecord::offset_ms>("offset_ms"),
    field<&RtcpPacketRecord::channel>("channel"),
    field<&RtcpPacketRecord::packet_type>("packet_type"),
    field<&RtcpPacketRecord::packet_type_name>("packet_type_name"),
    field<&RtcpPacketRecord::ssrc>("ssrc"),
    field<&RtcpPacketRecord::length_words>("length_words"),
    field<&RtcpPacketRecord::warning>("warning"),
};
// RecordSpec is one and the same type for each record, so the spec's type does not tell which
// struct it describes. The functions at the end of the file keep the pairing: kRtcp may only be
// used with the address of an RtcpPacketRecord.
constexpr json::RecordSpec kRtcp{"struct RtcpPacketRecord", "struct RtcpPacketRecord with 8 elements", kRtcpFields};

// local_loss, gop_corrupted and fragment_incomplete are three separate keys, and none is worked
// out from the others here. A frame with just one of them set is stored that way, so the code that
// builds the frame has to settle all three.
constexpr std::array kAccessUnitFields = {
    field<&AccessUnitFrame::index>("index"),
    field<&AccessUnitFrame::rtp_timestamp>("rtp_timestamp"),
    field<&AccessUnitFrame::offset_ms>("offset_ms"),
    field<&AccessUnitFrame::kind>("kind"),
    field<&AccessUnitFrame::total_bytes>("total_bytes"),
    field<&AccessUnitFrame::packet_count>("packet_count"),
    field<&AccessUnitFrame::nal_summary>("nal_summary"),
    field<&AccessUnitFrame::has_parameter_set>("has_parameter_set"),
    field<&AccessUnitFrame::local_loss>("local_loss"),
    field<&AccessUnitFrame::gop_corrupted>("gop_corrupted"),
    field<&AccessUnitFrame::fragment_incomplete>("fragment_incomplete"),
    field<&AccessUnitFrame::packet_ids>("packet_ids"),
    field<&AccessUnitFrame::warnings>("warnings"),
};
// The struct's name is quoted text here, so renaming the C++ type does not change it by itself.
constexpr json::RecordSpec kAccessUnit{"struct AccessUnitFrame", "struct AccessUnitFrame with 13 elements",
                                       kAccessUnitFields};

// The TCP and UDP legs use the same six keys, each under its own prefix, and four keys shared by
// both follow. That makes 6 + 6 + 4 = 16, the count given in the spec below.
constexpr std::array kDualFields = {
    field<&DualTransportSummary::tcp_probed>("tcp_probed"),
    field<&DualTransportSummary::tcp_ok>("tcp_ok"),
    field<&DualTransportSummary::tcp_handshake_ms>("tcp_handshake_ms"),
    field<&DualTransportSummary::tcp_rtp_packets>("tcp_rtp_packets"),
    field<&DualTransportSummary::tcp_ttff_ms>("tcp_ttff_ms"),
    field<&DualTransportSummary::tcp_status>("tcp_status"),
    field<&DualTransportSummary::udp_probed>("udp_probed"),
    field<&DualTransportSummary::udp_ok>("udp_ok"),
    field<&DualTransportSummary::udp_handshake_ms>("udp_handshake_ms"),
    field<&DualTransportSummary::udp_rtp_packets>("udp_rtp_packets"),
    field<&DualTransportSummary::udp_ttff_ms>("udp_ttff_ms"),
    field<&DualTransportSummary::udp_status>("udp_status"),
    field<&DualTransportSummary::stun_nat_detected>("stun_nat_detected"),
    field<&DualTransportSummary::stun_detail>("stun_detail"),
    field<&DualTransportSummary::winner>("winner"),
    field<&DualTransportSummary::recommendation>("recommendation"),
};
constexpr json::RecordSpec kDual{"struct DualTransportSummary", "struct DualTransportSummary with 16 elements",
                                 kDualFields};

// What method_or_status holds depends on the direction. In the built-in sample a request keeps its
// whole request line there, while an answer keeps its status, such as "200 OK", and names the
// method in related_method. The table passes the text on as it stands, so code that uses it must
// look at the direction first.
constexpr std::array kExchangeFields = {
    field<&RtspExchangeRecord::id>("id"),
    field<&RtspExchangeRecord::offset_ms>("offset_ms"),
    field<&RtspExchangeRecord::direction>("direction"),
    field<&RtspExchangeRecord::method_or_status>("method_or_status"),
    field<&RtspExchangeRecord::related_method>("related_method"),
    field<&RtspExchangeRecord::cseq>("cseq"),
    field<&RtspExchangeRecord::session>("session"),
    field<&RtspExchangeRecord::transport>("transport"),
    field<&RtspExchangeRecord::content_type>("content_type"),
    field<&RtspExchangeRecord::body_length>("body_length"),
    field<&RtspExchangeRecord::headers>("headers"),
    field<&RtspExchangeRecord::raw_redacted>("raw_redacted"),
    field<&RtspExchangeRecord::warnings>("warnings"),
};
// headers and raw_redacted are stored side by side, although the sample code builds the second
// from the first. Neither is rebuilt here, so a change to a header, or a further redaction, has to
// be made in both before the record is written.
constexpr json::RecordSpec kExchange{"struct RtspExchangeRecord", "struct RtspExchangeRecord with 13 elements",
                                     kExchangeFields};

// control and resolved_control are separate keys, and nothing here resolves the one into the
// other, so the resolved form must be filled in before writing. The three parameter set keys
// likewise carry the members' text as it is, without decoding it.
constexpr std::array kTrackFields = {
    field<&SdpTrackSummary::id>("id"),
    field<&SdpTrackSummary::media>("media"),
    field<&SdpTrackSummary::codec>("codec"),
    field<&SdpTrackSummary::payload_type>("payload_type"),
    field<&SdpTrackSummary::clock_rate>("clock_rate"),
    field<&SdpTrackSummary::control>("control"),
    field<&SdpTrackSummary::resolved_control>("resolved_control"),
    field<&SdpTrackSummary::fmtp>("fmtp"),
    field<&SdpTrackSummary::sps_b64>("sps_b64"),
    field<&SdpTrackSummary::pps_b64>("pps_b64"),
    field<&SdpTrackSummary::vps_b64>("vps_b64"),
    field<&SdpTrackSummary::profile_level_id>("profile_level_id"),
    field<&SdpTrackSummary::packetization_mode>("packetization_mode"),
    field<&SdpTrackSummary::warnings>("warnings"),
};
constexpr json::RecordSpec kTrack{"struct SdpTrackSummary", "struct SdpTrackSummary with 14 elements", kTrackFields};

// The packet table relies on two of these keys: seq_index breaks ties when rows are sorted, and
// resolve_selection finds the selected row by its id. Both are stored rather than derived from a
// row's place in the list, so they keep their meaning when a list is filtered or reordered.
constexpr std::array kPacketFields = {
    field<&RtpPacketRecord::seq_index>("seq_index"),
    field<&RtpPacketRecord::id>("id"),
    field<&RtpPacketRecord::offset_ms>("offset_ms"),
    field<&RtpPacketRecord::channel>("channel"),
    field<&RtpPacketRecord::track_id>("track_id"),
    field<&RtpPacketRecord::ssrc>("ssrc"),
    field<&RtpPacketRecord::payload_type>("payload_type"),
    field<&RtpPacketRecord::sequence>("sequence"),
    field<&RtpPacketRecord::rtp_timestamp>("rtp_timestamp"),
    field<&RtpPacketRecord::marker>("marker"),
    field<&RtpPacketRecord::payload_size>("payload_size"),
    field<&RtpPacketRecord::warning>("warning"),
};
constexpr json::RecordSpec kPacket{"struct RtpPacketRecord", "struct RtpPacketRecord with 12 elements", kPacketFields};

}  // namespace

// The argument's type selects the overload and with it the spec, so callers do not name a spec
// themselves. A new record type takes a table, a spec, a writer here and a reader below.
void write_value(json::PrettyWriter& w, const VideoStreamSpec& record) { json::write_record(w, &record, kVideoSpec); }
void write_value(json::PrettyWriter& w, const RtpStreamMetrics& record) { json::write_record(w, &record, kMetrics); }
void write_value(json::PrettyWriter& w, const RtcpPacketRecord& record) { json::write_record(w, &record, kRtcp); }
void write_value(json::PrettyWriter& w, const AccessUnitFrame& record) { json::write_record(w, &record, kAccessUnit); }
void write_value(json::PrettyWriter& w, const DualTransportSummary& record) { json::write_record(w, &record, kDual); }
void write_value(json::PrettyWriter& w, const RtspExchangeRecord& record) { json::write_record(w, &record, kExchange); }
void write_value(json::PrettyWriter& w, const SdpTrackSummary& record) { json::write_record(w, &record, kTrack); }
void write_value(json::PrettyWriter& w, const RtpPacketRecord& record) { json::write_record(w, &record, kPacket); }

// Each reader uses the same spec as its writer above, so a key cannot be spelled one way when
// written and another when read. The caller supplies the record, which is filled in place, and
// must check the result: false means the read failed and the record's contents are not to be
// relied on.
bool read_value(json::Reader& r, VideoStreamSpec& record) { return json::read_record(r, &record, kVideoSpec); }
bool read_value(json::Reader& r, RtpStreamMetrics& record) { return json::read_record(r, &record, kMetrics); }
bool read_value(json::Reader& r, RtcpPacketRecord& record) { return json::read_record(r, &record, kRtcp); }
bool read_value(json::Reader& r, AccessUnitFrame& record) { return json::read_record(r, &record, kAccessUnit); }
bool read_value(json::Reader& r, DualTransportSummary& record) { return json::read_record(r, &record, kDual); }
bool read_value(json::Reader& r, RtspExchangeRecord& record) { return json::read_record(r, &record, kExchange); }
bool read_value(json::Reader& r, SdpTrackSummary& record) { return json::read_record(r, &record, kTrack); }
bool read_value(json::Reader& r, RtpPacketRecord& record) { return json::read_record(r, &record, kPacket); }

}  // namespace korvane::domain
