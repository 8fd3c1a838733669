// Real captures with faults of their own (tests/fixtures/replay, made by
// make_fault_fixtures.sh): a file cut short, a retransmitted segment, a small snapshot length,
// RTP without signalling, encoder frame reordering, a head that never ends and thousands of
// unrelated connections. Counts are held against tshark and capinfos where they have one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/metadata_keys.hpp"
#include "testing/process.hpp"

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

  // Only whole messages reach the RTSP reader: each one read is one tshark also finds whole.
  EXPECT_NE(session.transport_used, kUdpOnlyTransport);
  for (const auto& message : session.messages) EXPECT_TRUE(message.warnings.empty()) << message.raw_redacted;
  // Only RTP packets stored whole are analysed: every one fits in the 300 bytes kept of its
  // record (after 66 bytes of Ethernet, IPv4 and TCP headers and a 4-byte interleaved header).
  for (const auto& row : session.rtp_packets) EXPECT_LE(row.payload_size + 12, 300u - 66u - 4u) << row.id;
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
