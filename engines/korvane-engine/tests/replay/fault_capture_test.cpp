// Real captures with faults of their own (tests/fixtures/replay, made by
// make_fault_fixtures.sh): a file cut short, a retransmitted segment, a small snapshot length,
// RTP without signalling, encoder frame reordering, a head that never ends and thousands of
// unrelated connections. Counts are held against tshark and capinfos where they have one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/metadata_keys.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::replay {
namespace {

std::string fixture(const std::string& name) { return std::string(KORVANE_TEST_DIR) + "/tests/fixtures/replay/" + name; }

// What an oracle (tshark, capinfos) prints; its complaints about the crafted files are not wanted.
std::string run(std::vector<std::string> argv) {
  return korvane::testing::run_process(std::move(argv), {.standard_error = korvane::testing::StandardError::discard})
      .output;
}

// tshark's `field` of every packet that `filter` keeps, a line each.
std::string tshark_fields(std::vector<std::string> tshark, const std::string& filter, const std::string& field) {
  tshark.insert(tshark.end(), {"-Y", filter, "-T", "fields", "-e", field});
  return run(std::move(tshark));
}

std::size_t count_values(const std::string& tshark_fields) {
  std::size_t count = 0;
  std::istringstream lines(tshark_fields);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    count += 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
  }
  return count;
}

// "tshark -r FILE -d tcp.port==RTSP,rtsp": the port the client's OPTIONS went to.
std::vector<std::string> tshark_rtsp(const std::string& path) {
  const std::string port = tshark_fields({"tshark", "-r", path}, "tcp.payload contains \"OPTIONS rtsp\"", "tcp.dstport");
  return {"tshark", "-r", path, "-d", "tcp.port==" + port.substr(0, port.find('\n')) + ",rtsp"};
}

domain::StreamSession open(const std::string& name) {
  auto session = import_capture_file(fixture(name));
  EXPECT_TRUE(session.ok()) << session.error_text();
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

const domain::DiagnosticFinding* finding(const domain::StreamSession& session, const std::string& id) {
  const auto found = std::find_if(session.findings.begin(), session.findings.end(),
                                  [&](const auto& f) { return f.id == id; });
  return found == session.findings.end() ? nullptr : &*found;
}

std::size_t warnings_containing(const domain::StreamSession& session, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(session.rtp_packets.begin(), session.rtp_packets.end(), [&](const auto& row) {
    return row.warning && row.warning->find(text) != std::string::npos;
  }));
}

std::uint64_t records_by_capinfos(const std::string& path) {
  const std::string out = run({"capinfos", "-c", "-M", path});
  const auto at = out.find("Number of packets:");
  return at == std::string::npos ? 0 : std::stoull(out.substr(at + 18));
}

TEST(FaultCapture, CutShortFileOpensWithAWarningAndCountsRecords) {
  const auto whole = open("h264_tcp.pcap");
  const auto cut = open("h264_tcp_cut.pcap");
  const auto& whole_source = std::get<domain::ProbeSource::PacketCapture>(whole.source.value);
  const auto& cut_source = std::get<domain::ProbeSource::PacketCapture>(cut.source.value);
  // Records in both cases, as capinfos counts them (it reads the whole records of a cut file).
  EXPECT_EQ(whole_source.capture_packets, records_by_capinfos(fixture("h264_tcp.pcap")));
  EXPECT_EQ(cut_source.capture_packets, records_by_capinfos(fixture("h264_tcp_cut.pcap")));
  EXPECT_EQ(cut.metadata.at(domain::metadata_keys::kCapturePacketCount), std::to_string(cut_source.capture_packets));
  EXPECT_EQ(finding(whole, "inconclusive-capture-cut-short"), nullptr);

  // The partial import is kept, and the cut is where users look: a finding, hence the verdict.
  EXPECT_GT(cut.rtp_packets.size(), 20u);
  EXPECT_NE(cut.metadata.at(domain::metadata_keys::kCaptureEnd), "complete");
  const auto* warning = finding(cut, "inconclusive-capture-cut-short");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->severity, domain::Severity::Warning);
  EXPECT_EQ(warning->title, "Capture file cut short after " + std::to_string(cut_source.capture_packets) +
                                " packet records");
  const auto verdict = domain::diagnosis::diagnose(cut);
  EXPECT_NE(verdict.boundary, domain::FailureBoundary::Healthy);
  EXPECT_EQ(verdict.primary_finding_id, "inconclusive-capture-cut-short");
}

TEST(FaultCapture, RetransmittedSegmentIsTakenOnce) {
  const std::string path = fixture("h264_tcp_retransmit.pcap");
  const auto original = open("h264_tcp.pcap");
  const auto session = open("h264_tcp_retransmit.pcap");
  const auto tshark = tshark_rtsp(path);
  const auto rtp = count_values(tshark_fields(tshark, "rtp", "rtp.seq"));
  const std::string retransmitted = tshark_fields({"tshark", "-r", path}, "tcp.analysis.retransmission", "tcp.len");
  ASSERT_FALSE(retransmitted.empty());

  EXPECT_EQ(session.rtp_packets.size(), rtp);
  EXPECT_EQ(session.rtp_packets.size(), original.rtp_packets.size());
  EXPECT_EQ(session.access_units.size(), original.access_units.size());
  EXPECT_EQ(session.annex_b, original.annex_b);
  EXPECT_EQ(warnings_containing(session, "duplicate"), 0u);
  EXPECT_EQ(session.metadata.at("replay.tcp.retransmitted_bytes"), retransmitted.substr(0, retransmitted.find('\n')));
}

TEST(FaultCapture, SnapshotLengthCutsAreCountedKeptFromTheParsersAndWarned) {
  const std::string path = fixture("h264_tcp_snap300.pcap");
  const auto session = open("h264_tcp_snap300.pcap");
  const auto cut =
      count_values(tshark_fields({"tshark", "-r", path}, "frame.cap_len < frame.len && tcp.len > 0", "frame.number"));
  ASSERT_GT(cut, 0u);
  EXPECT_EQ(session.metadata.at(domain::metadata_keys::kCutPackets), std::to_string(cut));
  const auto* warning = finding(session, "inconclusive-capture-snaplen-cut");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->title, "Capture snapshot length cut " + std::to_string(cut) + " packets");

  // Messages stored whole are read without a warning; of a cut one only its whole lines are
  // read, and it says so.
  EXPECT_NE(session.transport_used, kUdpOnlyTransport);
  for (const auto& message : session.messages) {
    if (message.warnings.empty()) continue;
    EXPECT_EQ(message.warnings, std::vector<std::string>{kCutMessageWarning}) << message.raw_redacted;
  }
  // RTP stored cut is counted but its payload reaches no frame: only packets that fit in the
  // 300 bytes kept of their record (after 66 bytes of Ethernet, IPv4 and TCP headers and a
  // 4-byte interleaved header) are depacketized.
  for (const auto& row : session.rtp_packets) {
    if (row.payload_size + 12 <= 300u - 66u - 4u) continue;
    EXPECT_TRUE(std::none_of(session.access_units.begin(), session.access_units.end(), [&](const auto& unit) {
      return std::find(unit.packet_ids.begin(), unit.packet_ids.end(), row.id) != unit.packet_ids.end();
    })) << row.id;
  }
}

// A real session cut as `editcap -s 300` cuts it, held against the same session stored whole.
struct SnapshotCase {
  const char* whole;
  bool all_rtp_headers_stored;  // over UDP every RTP header survives the cut
};

class SnapshotLengthCut : public ::testing::TestWithParam<SnapshotCase> {};

std::size_t response_steps(const domain::StreamSession& session) {
  return static_cast<std::size_t>(std::count_if(session.handshake.begin(), session.handshake.end(),
                                                [](const auto& step) { return step.status_code.has_value(); }));
}

std::set<std::pair<std::uint32_t, std::uint16_t>> rtp_keys(const domain::StreamSession& session) {
  std::set<std::pair<std::uint32_t, std::uint16_t>> keys;
  for (const auto& row : session.rtp_packets) keys.emplace(row.ssrc, row.sequence);
  return keys;
}

TEST_P(SnapshotLengthCut, IsNoNetworkLossAndKeepsWhatTheFileHoldsWhole) {
  const SnapshotCase& c = GetParam();
  const korvane::testing::TempFolder folder("korvane-snaplen");
  ASSERT_TRUE(folder.ok());
  const std::string cut_path = (folder / "cut.pcapng").string();
  ASSERT_EQ(korvane::testing::run_process({"editcap", "-s", "300", fixture(c.whole), cut_path}).status, 0);
  const auto whole = open(c.whole);
  auto result = import_capture_file(cut_path);
  ASSERT_TRUE(result.ok()) << result.error_text();
  const auto& cut = *result;
  ASSERT_NE(cut.metadata.count(domain::metadata_keys::kCutPackets), 0u);

  // No byte missing for the snapshot length counts as lost, and every stream is kept.
  EXPECT_EQ(whole.total_lost_packets(), 0u);
  EXPECT_EQ(cut.total_lost_packets(), 0u);
  ASSERT_EQ(cut.rtp_metrics.size(), whole.rtp_metrics.size());
  EXPECT_GE(whole.rtp_metrics.size(), 2u);  // video and audio
  EXPECT_EQ(cut.video_spec.corrupted_frames, 0u);

  // Every RTP packet whose header the file holds is found: all of them over UDP; over TCP all
  // but those that follow another in a segment past the stored bytes (rare: a keyframe burst).
  const auto found = rtp_keys(cut);
  const auto sent = rtp_keys(whole);
  EXPECT_TRUE(std::includes(sent.begin(), sent.end(), found.begin(), found.end()));
  if (c.all_rtp_headers_stored) {
    EXPECT_EQ(found, sent);
  } else {
    EXPECT_GE(found.size() * 50, sent.size() * 49) << found.size() << " of " << sent.size();
  }

  // Every answer gives its step and the transport is read, although the answers are cut.
  EXPECT_EQ(response_steps(cut), response_steps(whole));
  EXPECT_EQ(cut.transport_used, whole.transport_used);
  // The frame rate comes from the RTP timestamps that the file holds whole.
  ASSERT_TRUE(whole.video_spec.fps_estimate);
  ASSERT_TRUE(cut.video_spec.fps_estimate);
  EXPECT_NEAR(*cut.video_spec.fps_estimate, *whole.video_spec.fps_estimate, 0.5);
  // And the GOP: from the timestamps and the stored starts of the keyframes' packets.
  ASSERT_TRUE(whole.video_spec.gop_ms);
  ASSERT_TRUE(cut.video_spec.gop_ms);
  EXPECT_NEAR(*cut.video_spec.gop_ms, *whole.video_spec.gop_ms, 0.01);
  EXPECT_EQ(cut.video_spec.gop_frames, whole.video_spec.gop_frames);
  EXPECT_EQ(cut.video_spec.idr_count, whole.video_spec.idr_count);

  // The cut leads, and nothing is blamed on the network or the camera's codec.
  const auto verdict = domain::diagnosis::diagnose(cut);
  EXPECT_EQ(verdict.primary_finding_id, "inconclusive-capture-snaplen-cut");
  for (const auto& f : verdict.findings) {
    EXPECT_NE(f.boundary, domain::FailureBoundary::Network) << f.id;
    EXPECT_NE(f.boundary, domain::FailureBoundary::Codec) << f.id;
  }
}

INSTANTIATE_TEST_SUITE_P(RealSessions, SnapshotLengthCut,
                         ::testing::Values(SnapshotCase{"av_tcp_25fps.pcap", false},
                                           SnapshotCase{"av_udp.pcapng", true}),
                         [](const auto& info) { return std::string(info.param.all_rtp_headers_stored ? "Udp" : "TcpInterleaved"); });

// ffmpeg opens each UDP port towards the server with one RTP header and no payload (SSRC 0,
// PT 0). Without the RTSP answers that name the routes, every RTP-looking datagram is taken:
// the hole-punches must not become streams or the first RTP.
TEST(FaultCapture, HolePunchesAreNeverStreams) {
  const korvane::testing::TempFolder folder("korvane-hole-punch");
  ASSERT_TRUE(folder.ok());
  const std::string udp_only = (folder / "udp_only.pcap").string();
  ASSERT_EQ(korvane::testing::run_process({"tshark", "-r", fixture("av_udp.pcapng"), "-Y", "udp", "-F", "pcap", "-w",
                                           udp_only},
                                          {.standard_error = korvane::testing::StandardError::discard})
                .status,
            0);
  const std::string punches =
      tshark_fields({"tshark", "-r", udp_only}, "udp.length == 20 && udp.payload[0] == 0x80", "udp.srcport");
  ASSERT_GE(count_values(punches), 2u);

  const auto whole = open("av_udp.pcapng");
  auto result = import_capture_file(udp_only);
  ASSERT_TRUE(result.ok()) << result.error_text();
  const auto& session = *result;
  EXPECT_EQ(session.transport_used, kUdpOnlyTransport);
  EXPECT_EQ(session.rtp_metrics.size(), 2u);
  EXPECT_EQ(session.rtp_packets.size(), whole.rtp_packets.size());
  for (const auto& metrics : session.rtp_metrics) EXPECT_NE(metrics.ssrc, 0u);
  for (const auto& row : session.rtp_packets) EXPECT_NE(row.payload_size, 0u) << row.id;
  const auto first = std::find_if(session.handshake.begin(), session.handshake.end(),
                                  [](const auto& step) { return step.stage_label == "First RTP"; });
  ASSERT_NE(first, session.handshake.end());
  EXPECT_EQ(first->summary.find("SSRC 0x00000000"), std::string::npos) << first->summary;
}

// Time to first RTP counts from the session's first request, however long other traffic ran
// before it; tshark tells both times.
TEST(FaultCapture, TimeToFirstRtpCountsFromTheSessionsFirstRequest) {
  for (const char* name : {"unrelated_then_rtsp.pcap", "h264_tcp.pcap", "av_tcp_25fps.pcap"}) {
    SCOPED_TRACE(name);
    const std::string path = fixture(name);
    const auto tshark = tshark_rtsp(path);
    const auto first_time = [&](const std::string& filter) {
      const std::string times = tshark_fields(tshark, filter, "frame.time_relative");
      return std::stod(times.substr(0, times.find('\n'))) * 1000.0;
    };
    const double request_ms = first_time("rtsp.request");
    const double rtp_ms = first_time("rtp");
    const auto session = open(name);
    ASSERT_TRUE(session.video_spec.time_to_first_rtp_ms);
    EXPECT_NEAR(*session.video_spec.time_to_first_rtp_ms, rtp_ms - request_ms, 0.01);
  }
  // Before the session there were seconds of other connections.
  EXPECT_LT(*open("unrelated_then_rtsp.pcap").video_spec.time_to_first_rtp_ms, 2'000.0);
}

// Over UDP the RTP header survives the cut: packets are counted and their loss judged, but
// no cut payload reaches the bitstream.
TEST(FaultCapture, SnapshotLengthCutsOfUdpMediaAreAnalysedButNotDepacketized) {
  const auto whole = open("av_udp.pcapng");
  const auto session = open("av_udp_snap300.pcapng");
  EXPECT_EQ(session.rtp_packets.size(), whole.rtp_packets.size());
  EXPECT_EQ(session.total_lost_packets(), 0u);
  EXPECT_NE(finding(session, "inconclusive-capture-snaplen-cut"), nullptr);
  EXPECT_LT(session.annex_b.size(), whole.annex_b.size());
  // A cut datagram keeps 300 bytes less 42 of Ethernet, IPv4 and UDP headers: none of its
  // payload belongs to a frame.
  std::size_t cut_rows = 0;
  for (const auto& row : session.rtp_packets) {
    if (row.payload_size + 12 >= 300u - 42u) {
      ++cut_rows;
      EXPECT_TRUE(std::none_of(session.access_units.begin(), session.access_units.end(), [&](const auto& unit) {
        return std::find(unit.packet_ids.begin(), unit.packet_ids.end(), row.id) != unit.packet_ids.end();
      })) << row.id;
    }
  }
  EXPECT_GT(cut_rows, 20u);
}

TEST(FaultCapture, UdpOnlyVideoAndAudioAreSeparateStreams) {
  const std::string path = fixture("udp_h265_pcma.pcap");
  const auto session = open("udp_h265_pcma.pcap");
  ASSERT_EQ(session.rtp_metrics.size(), 2u);
  EXPECT_EQ(warnings_containing(session, "SSRC changed"), 0u);
  EXPECT_EQ(session.transport_used, kUdpOnlyTransport);

  const auto audio = std::find_if(session.rtp_metrics.begin(), session.rtp_metrics.end(),
                                  [](const auto& m) { return m.payload_type == 8; });
  ASSERT_NE(audio, session.rtp_metrics.end());
  EXPECT_EQ(audio->packet_count,
            count_values(tshark_fields({"tshark", "-r", path, "-d", "udp.port==47022,rtp"}, "rtp.p_type == 8", "rtp.seq")));
  // At its own 8 kHz clock the audio is as steady as tshark finds it, not tens of milliseconds off.
  EXPECT_LT(audio->jitter_ms, 10.0);

  // The video is told H.265 by its NAL headers and decodes as such; no audio byte is in it.
  EXPECT_EQ(session.video_spec.codec, "H265");
  EXPECT_EQ(session.video_spec.width, 160u);
  EXPECT_EQ(session.video_spec.height, 120u);
  ASSERT_FALSE(session.annex_b.empty());
  const std::string annex = ::testing::TempDir() + "/udp_h265.hevc";
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(annex.c_str(), "wb"), std::fclose);
  std::fwrite(session.annex_b.data(), 1, session.annex_b.size(), out.get());
  out.reset();
  EXPECT_EQ(korvane::testing::run_process({"ffprobe", "-v", "error", "-f", "hevc", "-select_streams", "v:0",
                                           "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", annex})
                .output,
            "hevc,160,120\n");
}

TEST(FaultCapture, EncoderFrameReorderingIsNoNetworkJitter) {
  const auto session = open("udp_h264_bframes.pcap");
  // B-frames: the encoder sends frames in decode order, so timestamps step back between them.
  std::size_t steps_back = 0;
  for (std::size_t i = 1; i < session.rtp_packets.size(); ++i) {
    const auto step = static_cast<std::int32_t>(session.rtp_packets[i].rtp_timestamp - session.rtp_packets[i - 1].rtp_timestamp);
    if (step < 0) ++steps_back;
  }
  EXPECT_GT(steps_back, 20u);
  ASSERT_EQ(session.rtp_metrics.size(), 1u);
  // The stream's estimate; the session's peak is the highest sample of the series, which
  // reaches about 10 ms here two seconds in.
  EXPECT_LT(session.rtp_metrics[0].jitter_ms, 10.0);
  EXPECT_EQ(finding(session, "network-high-jitter"), nullptr);
}

TEST(FaultCapture, HeadWithoutBlankLineIsGivenUpWithoutAMessage) {
  const auto session = open("long_head.pcap");
  EXPECT_TRUE(session.messages.empty());
  const std::string path = fixture("long_head.pcap");
  const std::string bytes = run({"tshark", "-r", path, "-T", "fields", "-e", "tcp.len"});
  std::uint64_t sent = 0;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) sent += line.empty() ? 0 : std::stoull(line);
  EXPECT_EQ(sent, 70'000u);
  EXPECT_EQ(session.metadata.at("replay.tcp.discarded_bytes"), "70000");
}

TEST(FaultCapture, UnrelatedConnectionsLeaveTheRtspSessionWhole) {
  const std::string path = fixture("unrelated_then_rtsp.pcap");
  const auto session = open("unrelated_then_rtsp.pcap");
  const auto tshark = tshark_rtsp(path);
  const auto rtp = count_values(tshark_fields(tshark, "rtp", "rtp.seq"));
  const auto rtcp = count_values(tshark_fields(tshark, "rtcp", "frame.number"));
  const auto rtsp = count_values(tshark_fields(tshark, "rtsp.request or rtsp.response", "frame.number"));
  const auto connections = count_values(tshark_fields({"tshark", "-r", path}, "tcp.dstport == 47040", "tcp.srcport"));
  EXPECT_GT(connections, 4'096u);
  EXPECT_GT(rtp, 20u);
  EXPECT_EQ(session.rtp_packets.size(), rtp);
  EXPECT_EQ(session.rtcp_packets.size(), rtcp);
  EXPECT_EQ(session.messages.size(), rtsp);
  EXPECT_EQ(session.metadata.count("replay.tcp.refused_flows"), 0u);
  EXPECT_EQ(finding(session, "inconclusive-capture-tcp-flow-limit"), nullptr);
}

}  // namespace
}  // namespace korvane::backend::replay
