/*
 * Pins the rules that turn a stream session into findings and the verdict drawn from them. Tests
 * start from a session that yields no finding, change the few fields a rule reads and compare the
 * result of diagnose(). The catalogue tests cover when a rule fires, its limits and its exact
 * texts; the later ones cover sorting, removal of repeats, counts and the choice of headline.
 * Findings already stored in the session go through the same sorting and can hold back some rules,
 * so several tests plant their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "domain/diagnosis/diagnosis.hpp"

namespace korvane::domain::diagnosis {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Comparisons with NaN are false, so a jitter maximum that starts from it would never be replaced
// by a real figure.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Media arrived over a clean handshake, decodable H.264: nothing to find.
StreamSession healthy_session() {
  StreamSession s;
  s.handshake.push_back({"hs-1", "PLAY", "server -> client", "200 OK", 200, 10, 5, Severity::Ok, "", std::nullopt});
  RtpStreamMetrics m;
  // 199 received packets make the loss share easy to read: one lost packet gives 1 / (199 + 1) =
  // 0.50%.
  m.packet_count = 199;
  m.jitter_ms = 3.0;
  s.rtp_metrics = {m};
  s.video_spec.codec = "H264";
  s.video_spec.parameter_sets = {"SPS", "PPS"};
  s.video_spec.idr_count = 1;
  return s;
}

// The flags decide whether the UDP rule fires; the packet count and status texts stay the same for
// every combination and matter only where the finding's detail is checked.
DualTransportSummary dual(bool tcp_probed, bool tcp_ok, bool udp_probed, bool udp_ok) {
  DualTransportSummary d;
  d.tcp_probed = tcp_probed;
  d.tcp_ok = tcp_ok;
  d.udp_probed = udp_probed;
  d.udp_ok = udp_ok;
  d.tcp_rtp_packets = 612;
  d.tcp_status = "200 OK \u00B7 612 RTP pkts";
  d.udp_status = "SETUP 200 \u00B7 0 RTP pkts (timeout)";
  return d;
}

// Only the id is set, because the missing-media finding cites message ids as its evidence.
RtspExchangeRecord message(std::string id) {
  RtspExchangeRecord r;
  r.id = std::move(id);
  return r;
}

// Builds a finding whose texts contain its id, so a test can tell which finding supplied the
// headline, root cause and next action. The texts read f.id because the parameter has already been
// moved from.
DiagnosticFinding own_finding(std::string id, Severity severity, std::uint8_t confidence,
                              FailureBoundary boundary = FailureBoundary::Control) {
  DiagnosticFinding f;
  f.id = std::move(id);
  f.severity = severity;
  f.confidence = confidence;
  f.boundary = boundary;
  f.title = "title of " + f.id;
  f.root_cause = "cause of " + f.id;
  f.fix_action = "fix of " + f.id;
  return f;
}

// Keeps the order of the findings, so comparing with this list checks sorting as well as
// membership.
std::vector<std::string> ids(const Diagnosis& d) {
  std::vector<std::string> out;
  for (const auto& f : d.findings) out.push_back(f.id);
  return out;
}

// Returns the first finding with this id and does not check that it is the sole one. The reference
// points into the diagnosis passed in, so callers that pass a temporary copy the result or use it
// within the same expression. A missing id fails the test without ending it, and the static empty
// finding gives the caller something valid to read.
const DiagnosticFinding& only(const Diagnosis& d, std::string_view id) {
  for (const auto& f : d.findings) {
    if (f.id == id) return f;
  }
  ADD_FAILURE() << "no finding " << id;
  static const DiagnosticFinding none;
  return none;
}

// One edit to a healthy session and the ids it must yield, in sorted order.
struct CatalogueCase {
  const char* name;
  std::function<void(StreamSession&)> change;
  std::vector<std::string> expected_ids;
};

TEST(FindingsCatalogue, Conditions) {
  const std::vector<CatalogueCase> cases = {
      {"healthy", [](StreamSession&) {}, {}},
      {"udp blocked, tcp ok", [](StreamSession& s) { s.dual_transport = dual(true, true, true, false); },
       {"transport-udp-blocked-tcp-ok"}},
      {"both transports ok", [](StreamSession& s) { s.dual_transport = dual(true, true, true, true); }, {}},
      {"both transports failed", [](StreamSession& s) { s.dual_transport = dual(true, false, true, false); }, {}},
      {"only tcp probed", [](StreamSession& s) { s.dual_transport = dual(true, true, false, false); }, {}},
      {"loss 1 of 200", [](StreamSession& s) { s.rtp_metrics[0].lost_packets = 1; }, {"network-rtp-loss-cascade"}},
      {"warned rows without metrics give no loss finding",
       [](StreamSession& s) {
         // Loss is taken from the metrics' lost_packets. Row warnings alone give no finding, and
         // the rows still count as media, so the session stays free of findings.
         s.rtp_metrics.clear();
         s.rtp_packets.resize(3);
         s.rtp_packets[1].warning = "sequence gap";
       },
       {}},
      {"gop of exactly 3500 ms", [](StreamSession& s) { s.video_spec.gop_ms = 3500.0; }, {}},
      {"gop of 3500.5 ms", [](StreamSession& s) { s.video_spec.gop_ms = 3500.5; }, {"codec-long-gop-interval"}},
      {"pps missing", [](StreamSession& s) { s.video_spec.parameter_sets = {"SPS"}; }, {"codec-missing-param-sets"}},
      {"parameter sets compared case-sensitively", [](StreamSession& s) { s.video_spec.parameter_sets = {"sps", "PPS"}; },
       {"codec-missing-param-sets"}},
      {"lower-case h265 key", [](StreamSession& s) {
         // The codec key matches whatever its case, unlike the names of the parameter sets in the
         // case above.
         s.video_spec.codec = "h265";
         s.video_spec.parameter_sets = {"SPS"};
       },
       {"codec-missing-param-sets"}},
      {"hevc key", [](StreamSession& s) {
         s.video_spec.codec = "hevc";
         s.video_spec.parameter_sets.clear();
       },
       {"codec-missing-param-sets"}},
      {"H.264 is no codec key", [](StreamSession& s) {
         // The dotted spelling is not recognised, so neither the parameter-set rule nor the
         // keyframe rule runs, although both would have cause to fire.
         s.video_spec.codec = "H.264";
         s.video_spec.parameter_sets.clear();
         s.video_spec.idr_count = 0;
       },
       {}},
      {"no parameter-set test without packets", [](StreamSession& s) {
         // With zero packets counted the codec rules stay silent. The missing-media rule does too,
         // because it needs RTSP messages and the healthy session has only a handshake.
         s.rtp_metrics[0].packet_count = 0;
         s.video_spec.parameter_sets.clear();
         s.video_spec.idr_count = 0;
       },
       {}},
      {"no idr", [](StreamSession& s) { s.video_spec.idr_count = 0; }, {"codec-no-idr-captured"}},
      {"jitter 24.99 ms", [](StreamSession& s) { s.rtp_metrics[0].jitter_ms = 24.99; }, {}},
      {"jitter 25.0 ms", [](StreamSession& s) { s.rtp_metrics[0].jitter_ms = 25.0; }, {"network-high-jitter"}},
      {"nan jitter skipped", [](StreamSession& s) {
         // NaN comes first on purpose: the maximum must skip it and still reach the 30.0 of the
         // second stream.
         s.rtp_metrics[0].jitter_ms = kNan;
         s.rtp_metrics.push_back(s.rtp_metrics[0]);
         s.rtp_metrics[1].jitter_ms = 30.0;
       },
       {"network-high-jitter"}},
      {"all jitter nan or negative", [](StreamSession& s) {
         // -40.0 would pass the 25 ms limit if its size were taken without the sign.
         s.rtp_metrics[0].jitter_ms = kNan;
         s.rtp_metrics.push_back(s.rtp_metrics[0]);
         s.rtp_metrics[1].jitter_ms = -40.0;
       },
       {}},
      {"control without media", [](StreamSession& s) {
         // Messages without media are what trigger this rule; the gap in the ids plays no part.
         s.rtp_metrics.clear();
         s.messages = {message("rtsp-1"), message("rtsp-2"), message("rtsp-4")};
       },
       {"transport-no-rtp-media"}},
      {"metrics counting no packet are no media", [](StreamSession& s) {
         // A metrics entry exists here, but it is the packet count that decides whether media
         // arrived.
         s.rtp_metrics[0].packet_count = 0;
         s.messages = {message("rtsp-1")};
       },
       {"transport-no-rtp-media"}},
      {"control without media but a transport finding", [](StreamSession& s) {
         // A stored finding with the Transport boundary already covers the missing media, even at
         // Info severity, so the rule adds no second one.
         s.rtp_metrics.clear();
         s.messages = {message("rtsp-1")};
         s.findings = {own_finding("probe-setup-refused", Severity::Info, 50, FailureBoundary::Transport)};
       },
       {"probe-setup-refused"}},
      {"control without media with a dual summary", [](StreamSession& s) {
         // The mere presence of a dual summary holds the missing-media rule back. The UDP rule
         // needs TCP to have worked, so with both transports failed nothing is reported.
         s.rtp_metrics.clear();
         s.messages = {message("rtsp-1")};
         s.dual_transport = dual(true, false, true, false);
       },
       {}},
      {"everything at once", [](StreamSession& s) {
         // Five rules fire together and show the order. The errors come first by confidence, 98,
         // 96 and 95, then the warnings with 90 and 88. The loss is an error here because 5 / (199
         // + 5) is about 2.45%, above the 1% limit.
         s.dual_transport = dual(true, true, true, false);
         s.rtp_metrics[0].lost_packets = 5;
         s.rtp_metrics[0].jitter_ms = 40.0;
         s.video_spec.gop_ms = 4000.0;
         s.video_spec.parameter_sets = {"SPS"};
       },
       {"transport-udp-blocked-tcp-ok", "codec-missing-param-sets", "network-rtp-loss-cascade",
        "codec-long-gop-interval", "network-high-jitter"}},
  };
  for (const auto& c : cases) {
    // A fresh session for each case keeps one edit from leaking into the next.
    StreamSession s = healthy_session();
    c.change(s);
    EXPECT_EQ(ids(diagnose(s)), c.expected_ids) << c.name;
  }
}

TEST(FindingsCatalogue, UdpBlockedTexts) {
  StreamSession s = healthy_session();
  s.dual_transport = dual(true, true, true, false);
  const DiagnosticFinding f = only(diagnose(s), "transport-udp-blocked-tcp-ok");
  EXPECT_EQ(f.boundary, FailureBoundary::Transport);
  EXPECT_EQ(f.severity, Severity::Error);
  EXPECT_EQ(f.confidence, 98);
  EXPECT_EQ(f.title, "UDP media blocked \u2014 TCP interleaved succeeds");
  // The count comes from tcp_rtp_packets, while the texts in parentheses are the two status
  // strings copied unchanged. That is why 612 appears twice.
  EXPECT_EQ(f.detail,
            "TCP delivered 612 RTP packets (200 OK \u00B7 612 RTP pkts); UDP negotiated but delivered 0 packets "
            "(SETUP 200 \u00B7 0 RTP pkts (timeout)).");
  EXPECT_EQ(f.root_cause, "Firewall, NAT, or VLAN ACL drops inbound UDP RTP ports while TCP port 554 remains open.");
  EXPECT_EQ(f.fix_action,
            "Force RTP-over-TCP interleaved (-rtsp_transport tcp / rtsp_transport=tcp in VMS, OpenCV, FFmpeg, or "
            "go2rtc) or allow UDP server_port traffic.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("dual-transport"));
}

TEST(FindingsCatalogue, LossSeverityTitleAndDetail) {
  struct Case {
    std::uint64_t received;
    std::uint64_t corrupted;
    std::uint64_t total_frames;
    Severity severity;
    const char* title;
    const char* detail;
  };
  // The share is lost / (received + lost): 1 / 200 = 0.50% is a warning and 1 / 100 = 1.00%
  // already an error. Corrupted frames raise the lower share to an error as well and add the
  // sentence on propagation. A total of 0 frames is printed as 1, which gives 3/1 in the second
  // case.
  const Case cases[] = {
      {199, 0, 64, Severity::Warning, "RTP packet loss (1 lost, 0.50%)",
       "Sequence gaps dropped 1 RTP packets (max jitter 3.0 ms)."},
      {199, 3, 0, Severity::Error, "RTP packet loss (1 lost, 0.50%)",
       "Sequence gaps dropped 1 RTP packets (max jitter 3.0 ms). Loss propagated across 3/1 frames until the next "
       "IDR keyframe."},
      {99, 0, 64, Severity::Error, "RTP packet loss (1 lost, 1.00%)",
       "Sequence gaps dropped 1 RTP packets (max jitter 3.0 ms)."},
      {199, 2, 64, Severity::Error, "RTP packet loss (1 lost, 0.50%)",
       "Sequence gaps dropped 1 RTP packets (max jitter 3.0 ms). Loss propagated across 2/64 frames until the next "
       "IDR keyframe."},
  };
  for (const auto& c : cases) {
    StreamSession s = healthy_session();
    s.rtp_metrics[0].packet_count = c.received;
    s.rtp_metrics[0].lost_packets = 1;
    s.video_spec.corrupted_frames = c.corrupted;
    s.video_spec.total_frames = c.total_frames;
    // The 3.0 ms in the detail is the jitter of the healthy session, which no case changes.
    const DiagnosticFinding f = only(diagnose(s), "network-rtp-loss-cascade");
    EXPECT_EQ(f.severity, c.severity) << c.received << "/" << c.corrupted;
    EXPECT_EQ(f.boundary, FailureBoundary::Network);
    EXPECT_EQ(f.confidence, 95);
    EXPECT_EQ(f.title, c.title);
    EXPECT_EQ(f.detail, c.detail);
    EXPECT_EQ(f.root_cause,
              "Wi-Fi interference, switch buffer drops, UDP socket buffer overflow, or camera bitrate bursts exceeding "
              "link headroom.");
    EXPECT_EQ(f.fix_action,
              "Switch client to TCP interleaved, shorten camera GOP interval (e.g. 1\u20132 s) to limit visual "
              "smearing, or cap VBR peak bitrate.");
    // The session holds no packet rows, so there is nothing to cite.
    EXPECT_THAT(f.evidence_refs, IsEmpty());
  }
}

// Over TCP nothing is lost on the way: the fix never sends the user to the transport in use.
TEST(FindingsCatalogue, LossOverTcpBlamesTheSenderNotTheLink) {
  // The transport text decides which advice is given, and both spellings of interleaved TCP must
  // be recognised. Text that does not name TCP gets the advice for a lossy link.
  const struct {
    const char* transport;
    bool tcp;
  } cases[] = {
      {"RTP/AVP/TCP;unicast;interleaved=0-1", true},
      {"RTP/AVP/TCP (interleaved)", true},
      {"RTP/AVP/UDP;unicast;client_port=5000-5001", false},
      {"UDP RTP (No RTSP Signaling in PCAP)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    StreamSession s = healthy_session();
    s.transport_used = c.transport;
    s.rtp_metrics[0].lost_packets = 1;
    const DiagnosticFinding f = only(diagnose(s), "network-rtp-loss-cascade");
    // Comparing the two booleans checks both directions at once: the phrase must be absent over
    // TCP and present otherwise.
    EXPECT_EQ(f.fix_action.find("Switch client to TCP") == std::string::npos, c.tcp) << c.transport;
    EXPECT_EQ(f.root_cause.find("Wi-Fi") == std::string::npos, c.tcp) << c.transport;
    if (c.tcp) {
      EXPECT_EQ(f.root_cause,
                "The camera or a relay dropped RTP packets before they entered the TCP connection: its send queue "
                "overflowed when the link or the client fell behind the bitrate.");
      EXPECT_EQ(f.fix_action,
                "Cap VBR peak bitrate or lower the camera's bitrate to fit the link headroom, and shorten camera GOP "
                "interval (e.g. 1\u20132 s) to limit visual smearing.");
    }
  }
}

// Row 2 has no warning and is skipped. Rows 1, 3, 4 and 5 fill the four places in capture order,
// and the warned rows 6 to 8 are left out.
TEST(FindingsCatalogue, LossEvidenceIsTheFirstFourWarnedRows) {
  StreamSession s = healthy_session();
  s.rtp_metrics[0].lost_packets = 9;
  for (int i = 1; i <= 8; ++i) {
    RtpPacketRecord row;
    row.id = "rtp-" + std::to_string(i);
    if (i != 2) row.warning = i == 3 ? "" : "gap";  // an empty warning is still a warning
    s.rtp_packets.push_back(row);
  }
  EXPECT_THAT(only(diagnose(s), "network-rtp-loss-cascade").evidence_refs, ElementsAre("rtp-1", "rtp-3", "rtp-4", "rtp-5"));
}

TEST(FindingsCatalogue, LongGopTexts) {
  StreamSession s = healthy_session();
  // Just above the 3500 ms limit, yet printed with one decimal as 3.5 s. The frame count is not
  // set, hence the 0 frames in the detail.
  s.video_spec.gop_ms = 3500.5;
  DiagnosticFinding f = only(diagnose(s), "codec-long-gop-interval");
  EXPECT_EQ(f.severity, Severity::Warning);
  EXPECT_EQ(f.boundary, FailureBoundary::Codec);
  EXPECT_EQ(f.confidence, 90);
  EXPECT_EQ(f.title, "Long GOP interval (3.5 s) delays stream startup");
  EXPECT_EQ(f.detail,
            "Keyframes arrive every ~3.5 s (0 frames). Clients joining mid-GOP stall with a black screen until the "
            "next IDR.");
  EXPECT_EQ(f.root_cause,
            "Camera I-frame interval is tuned for storage compression rather than fast live decode or AI inference "
            "join latency.");
  EXPECT_EQ(f.fix_action,
            "Set camera I-frame / GOP interval to 1\u20132 seconds (e.g., 25\u201350 frames at 25 fps) in encoder "
            "settings.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("video-gop"));

  // The seconds come from gop_ms and the frames from gop_frames; neither is worked out from the
  // other, so both are set.
  s.video_spec.gop_ms = 10000.0;
  s.video_spec.gop_frames = 250;
  f = only(diagnose(s), "codec-long-gop-interval");
  EXPECT_EQ(f.title, "Long GOP interval (10.0 s) delays stream startup");
  EXPECT_TRUE(f.detail.starts_with("Keyframes arrive every ~10.0 s (250 frames). ")) << f.detail;
}

TEST(FindingsCatalogue, MissingParameterSetTexts) {
  StreamSession s = healthy_session();
  // The title prints the codec in capitals, H265, although the session holds it in lower case.
  s.video_spec.codec = "h265";
  s.video_spec.parameter_sets = {"SPS"};
  DiagnosticFinding f = only(diagnose(s), "codec-missing-param-sets");
  EXPECT_EQ(f.severity, Severity::Error);
  EXPECT_EQ(f.boundary, FailureBoundary::Codec);
  EXPECT_EQ(f.confidence, 96);
  EXPECT_EQ(f.title, "H265 missing SPS/PPS parameter sets");
  EXPECT_EQ(f.detail,
            "Observed parameter sets: [\"SPS\"]. Decoders cannot initialize without complete sequence/picture "
            "headers.");
  EXPECT_EQ(f.root_cause, "Camera omits sprop-parameter-sets from SDP and fails to repeat SPS/PPS before IDR frames.");
  EXPECT_EQ(f.fix_action,
            "Enable in-band SPS/PPS repetition on IDR in camera firmware, or pass out-of-band SDP extradata to the "
            "decoder.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("sdp-video"));

  s.video_spec.parameter_sets = {"VPS", "a\"b\\c", "x\ny"};
  f = only(diagnose(s), "codec-missing-param-sets");
  EXPECT_TRUE(f.detail.starts_with(R"(Observed parameter sets: ["VPS", "a\"b\\c", "x\u000ay"]. )")) << f.detail;
  // An empty list must still print its brackets.
  s.video_spec.parameter_sets.clear();
  EXPECT_TRUE(only(diagnose(s), "codec-missing-param-sets").detail.starts_with("Observed parameter sets: []. "));
}

TEST(FindingsCatalogue, NoIdrTexts) {
  StreamSession s = healthy_session();
  s.video_spec.codec = "hevc";
  // The sets must be complete here, because the keyframe rule gives way to the missing-set finding
  // when they are not.
  s.video_spec.parameter_sets = {"VPS", "SPS", "PPS"};
  s.video_spec.idr_count = 0;
  const DiagnosticFinding f = only(diagnose(s), "codec-no-idr-captured");
  EXPECT_EQ(f.severity, Severity::Warning);
  EXPECT_EQ(f.boundary, FailureBoundary::Codec);
  EXPECT_EQ(f.confidence, 86);
  EXPECT_EQ(f.title, "HEVC keyframe (IDR/CRA) never arrived");
  EXPECT_EQ(f.detail, "Parameter sets exist, but no IDR/CRA keyframe arrived within the capture window.");
  EXPECT_EQ(f.root_cause,
            "GOP interval exceeds probe window, or camera requires an intra-refresh / longer wait before emitting an "
            "IDR.");
  EXPECT_EQ(f.fix_action, "Increase probe duration to 6\u201310 s or reduce the camera's keyframe interval.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("video-gop"));
}

TEST(FindingsCatalogue, HighJitterTexts) {
  StreamSession s = healthy_session();
  // Well above the 25 ms limit, and picked to pin how the figure is rounded in both texts.
  s.rtp_metrics[0].jitter_ms = 28.45;
  const DiagnosticFinding f = only(diagnose(s), "network-high-jitter");
  EXPECT_EQ(f.severity, Severity::Warning);
  EXPECT_EQ(f.boundary, FailureBoundary::Network);
  EXPECT_EQ(f.confidence, 88);
  EXPECT_EQ(f.title, "Elevated RTP jitter (28.4 ms)");  // 28.45 is stored just below the half
  EXPECT_EQ(f.detail, "Inter-arrival jitter reached 28.4 ms, risking decoder frame drops or micro-stutters.");
  EXPECT_EQ(f.root_cause, "Wireless contention, congested uplink, or camera encoder frame pacing bursts.");
  EXPECT_EQ(f.fix_action,
            "Increase client jitter buffer (e.g., 150\u2013300 ms) or move the camera to wired PoE Ethernet.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("rtp-jitter"));
}

TEST(FindingsCatalogue, NoMediaTexts) {
  // The handshake stays in place, which shows that it does not stand in for media.
  StreamSession s = healthy_session();
  s.rtp_metrics.clear();
  s.messages = {message("rtsp-1")};
  DiagnosticFinding f = only(diagnose(s), "transport-no-rtp-media");
  EXPECT_EQ(f.severity, Severity::Warning);
  EXPECT_EQ(f.boundary, FailureBoundary::Transport);
  EXPECT_EQ(f.confidence, 85);
  EXPECT_EQ(f.title, "RTSP control captured without matching RTP media packets");
  // The empty parentheses are the place of the transport, which is not set until the second half.
  EXPECT_EQ(f.detail,
            "Captured 1 RTSP control message(s) (), but 0 RTP packets arrived on the negotiated media channel.");
  EXPECT_EQ(f.root_cause,
            "Capture only includes RTSP signaling, or firewall/NAT dropped inbound UDP RTP packets after SETUP/PLAY.");
  EXPECT_EQ(f.fix_action,
            "Run a live Auto TCP+UDP probe against the camera, or capture both TCP 554 and UDP RTP ports without a "
            "narrow display filter.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("rtsp-1"));

  // Now the transport fills the parentheses. All three messages are counted in the detail, but
  // only the first two are cited as evidence.
  s.transport_used = "RTP/AVP;unicast;client_port=5000-5001";
  s.messages = {message("rtsp-1"), message("rtsp-2"), message("rtsp-3")};
  f = only(diagnose(s), "transport-no-rtp-media");
  EXPECT_EQ(f.detail,
            "Captured 3 RTSP control message(s) (RTP/AVP;unicast;client_port=5000-5001), but 0 RTP packets arrived on "
            "the negotiated media channel.");
  EXPECT_THAT(f.evidence_refs, ElementsAre("rtsp-1", "rtsp-2"));
}

// With neither handshake nor media nothing can be judged, so the verdict is Inconclusive at Info
// severity rather than healthy or failed, and no primary finding is named.
TEST(Diagnosis, EmptySessionIsInsufficientEvidence) {
  const Diagnosis d = diagnose(StreamSession::empty());
  EXPECT_THAT(d.findings, IsEmpty());
  EXPECT_EQ(d.error_count, 0u);
  EXPECT_EQ(d.warning_count, 0u);
  EXPECT_EQ(d.primary_finding_id, std::nullopt);
  EXPECT_EQ(d.headline, "Insufficient stream evidence");
  EXPECT_EQ(d.root_cause, "No complete RTSP control + RTP media exchange was captured yet.");
  EXPECT_EQ(d.next_action,
            "Enter an authorized rtsp:// URL to run an Auto TCP+UDP probe, or drop a .pcap / .pcapng capture.");
  EXPECT_EQ(d.severity, Severity::Info);
  EXPECT_EQ(d.boundary, FailureBoundary::Inconclusive);
}

TEST(Diagnosis, HealthyVerdictKeepsInformationalFindings) {
  StreamSession s = healthy_session();
  s.video_spec.codec = "h264";
  // Info and Ok findings do not block the healthy verdict. They stay in the list, Info ahead of
  // Ok, but are left out of both counts and never become the primary finding.
  s.findings = {own_finding("z-note", Severity::Ok, 10), own_finding("a-note", Severity::Info, 10)};
  Diagnosis d = diagnose(s);
  // The headline prints the codec as stored, unlike the titles of the codec findings, which use
  // capitals.
  EXPECT_EQ(d.headline, "h264 stream verified healthy");
  EXPECT_EQ(d.root_cause,
            "Handshake, SDP track control, RTP continuity, and decoder parameter sets all passed without blocking "
            "faults.");
  EXPECT_EQ(d.next_action, "Pin this capture as Baseline A or export a PDF/HTML proof report for handoff.");
  EXPECT_EQ(d.severity, Severity::Ok);
  EXPECT_EQ(d.boundary, FailureBoundary::Healthy);
  EXPECT_EQ(d.primary_finding_id, std::nullopt);
  EXPECT_EQ(ids(d), (std::vector<std::string>{"a-note", "z-note"}));
  EXPECT_EQ(d.error_count + d.warning_count, 0u);

  s.video_spec.codec.clear();
  // Without a codec the headline falls back to the word Video.
  s.video_spec.parameter_sets.clear();  // no codec key: no parameter-set rule either
  EXPECT_EQ(diagnose(s).headline, "Video stream verified healthy");
}

TEST(Diagnosis, HealthNeedsBothMediaAndHandshake) {
  // Each half is removed in turn: media without a handshake and a handshake without media must
  // both fall short of a healthy verdict.
  StreamSession media_only = healthy_session();
  media_only.handshake.clear();
  EXPECT_EQ(diagnose(media_only).headline, "Insufficient stream evidence");

  StreamSession handshake_only = healthy_session();
  handshake_only.rtp_metrics.clear();
  EXPECT_EQ(diagnose(handshake_only).headline, "Insufficient stream evidence");
  EXPECT_EQ(diagnose(handshake_only).boundary, FailureBoundary::Inconclusive);

  // Starts from the session without metrics. A single packet row is enough to count as media, so
  // the verdict turns healthy again.
  StreamSession rows_only = handshake_only;
  rows_only.rtp_packets.resize(1);
  EXPECT_EQ(diagnose(rows_only).severity, Severity::Ok);
}

TEST(Diagnosis, BlockingFindingBecomesTheVerdict) {
  StreamSession s = healthy_session();
  s.dual_transport = dual(true, true, true, false);
  // Confidence 99 puts this stored error ahead of the UDP finding with 98, which is also an error.
  // The first finding in the sorted list supplies the headline, root cause, next action, severity
  // and boundary.
  s.findings = {own_finding("auth-digest-stale", Severity::Error, 99, FailureBoundary::Auth)};
  const Diagnosis d = diagnose(s);
  EXPECT_EQ(ids(d), (std::vector<std::string>{"auth-digest-stale", "transport-udp-blocked-tcp-ok"}));
  EXPECT_EQ(d.headline, "title of auth-digest-stale");
  EXPECT_EQ(d.root_cause, "cause of auth-digest-stale");
  EXPECT_EQ(d.next_action, "fix of auth-digest-stale");
  EXPECT_EQ(d.primary_finding_id, "auth-digest-stale");
  EXPECT_EQ(d.severity, Severity::Error);
  EXPECT_EQ(d.boundary, FailureBoundary::Auth);
  EXPECT_EQ(d.error_count, 2u);

  // With no error present, the leading warning becomes the verdict in the same way.
  StreamSession warned = healthy_session();
  warned.rtp_metrics[0].jitter_ms = 30;
  const Diagnosis w = diagnose(warned);
  EXPECT_EQ(w.headline, "Elevated RTP jitter (30.0 ms)");
  EXPECT_EQ(w.severity, Severity::Warning);
  EXPECT_EQ(w.boundary, FailureBoundary::Network);
  EXPECT_EQ(w.warning_count, 1u);
}

// A capture cut by its snapshot length stored only the first bytes of the video payloads:
// parameter sets, keyframes and a GOP read from them are no finding, and the cut leads. What
// the packet headers tell (loss, jitter) still counts.
TEST(Diagnosis, SnapshotLengthCutDrawsNoCodecFinding) {
  StreamSession s = healthy_session();
  s.video_spec.parameter_sets = {};
  s.video_spec.idr_count = 0;
  s.video_spec.gop_ms = 8000.0;
  // First without the cut, to show that these fields do yield codec findings. The missing keyframe
  // is not listed because the parameter sets are missing too.
  const auto uncut = diagnose(s);
  EXPECT_EQ(ids(uncut), (std::vector<std::string>{"codec-missing-param-sets", "codec-long-gop-interval"}));

  // This stored finding is the sole change to the session, so it is what silences the codec rules.
  s.findings = {own_finding("inconclusive-capture-snaplen-cut", Severity::Warning, 96, FailureBoundary::Inconclusive)};
  const auto cut = diagnose(s);
  EXPECT_EQ(ids(cut), (std::vector<std::string>{"inconclusive-capture-snaplen-cut"}));
  EXPECT_EQ(cut.primary_finding_id, "inconclusive-capture-snaplen-cut");

  // Jitter is still reported, and its confidence of 88 places it after the cut with 96.
  s.rtp_metrics[0].jitter_ms = 30;
  EXPECT_EQ(ids(diagnose(s)), (std::vector<std::string>{"inconclusive-capture-snaplen-cut", "network-high-jitter"}));
}

TEST(Diagnosis, FindingOrder) {
  StreamSession s = healthy_session();
  // The sort goes by severity, then falling confidence, then id. An error with confidence 1
  // therefore leads warnings with 95, and an Ok finding with 100 comes last. The ids at 95 are
  // compared byte by byte as unsigned values, with codec-b ahead of the longer codec-bb.
  s.findings = {
      own_finding("network-b", Severity::Warning, 95), own_finding("codec-b", Severity::Warning, 95),
      own_finding("codec-bb", Severity::Warning, 95),  own_finding("ok-x", Severity::Ok, 100),
      own_finding("info-x", Severity::Info, 100),      own_finding("low-error", Severity::Error, 1),
      own_finding("\xC3\xA9-high", Severity::Warning, 95),  // bytes above 0x7F sort after ASCII
  };
  s.video_spec.gop_ms = 5000;  // codec-long-gop-interval, warning 90
  EXPECT_EQ(ids(diagnose(s)), (std::vector<std::string>{"low-error", "codec-b", "codec-bb", "network-b",
                                                        "\xC3\xA9-high", "codec-long-gop-interval", "info-x", "ok-x"}));
}

TEST(Diagnosis, StoredCatalogueFindingsAreKeptAsStored) {
  StreamSession s = healthy_session();
  s.rtp_metrics[0].jitter_ms = 30.0;
  const Diagnosis first = diagnose(s);
  // The first run's finding becomes a stored one. The rule would fire again at 60 ms, but its id
  // is already present, so the stored text with 30.0 ms remains and the warning is counted once.
  s.findings = first.findings;
  s.rtp_metrics[0].jitter_ms = 60.0;  // figures changed since the findings were stored
  const Diagnosis again = diagnose(s);
  EXPECT_EQ(again.findings, first.findings);
  EXPECT_EQ(again.warning_count, 1u);
  EXPECT_EQ(again.headline, "Elevated RTP jitter (30.0 ms)");
}

TEST(Diagnosis, NeighbouringRepeatsCollapse) {
  StreamSession s = healthy_session();
  DiagnosticFinding second = own_finding("dup", Severity::Warning, 70);
  second.title = "second";
  // Both share id, severity and confidence, so neither sorts ahead. The one stored first is kept,
  // which the title shows, and the count is taken after the repeat is gone.
  s.findings = {own_finding("dup", Severity::Warning, 70), second};
  Diagnosis d = diagnose(s);
  ASSERT_EQ(d.findings.size(), 1u);
  EXPECT_EQ(d.findings[0].title, "title of dup");
  EXPECT_EQ(d.warning_count, 1u);

  // Same id, different severity, something sorting between them: both stay and both count.
  s.findings = {own_finding("dup", Severity::Error, 70), own_finding("dup", Severity::Warning, 70),
                own_finding("middle", Severity::Error, 10)};
  d = diagnose(s);
  // Only direct neighbours are compared. The error named middle sorts between the error and the
  // warning that share an id, so they never meet.
  EXPECT_EQ(ids(d), (std::vector<std::string>{"dup", "middle", "dup"}));
  EXPECT_EQ(d.error_count, 2u);
  EXPECT_EQ(d.warning_count, 1u);

  // Adjacent after sorting even though the severities differ only in their stored order.
  s.findings = {own_finding("dup", Severity::Error, 70), own_finding("dup", Severity::Error, 60)};
  // The same id in neighbouring places is enough to collapse them, although the confidences 70 and
  // 60 differ.
  EXPECT_EQ(ids(diagnose(s)), (std::vector<std::string>{"dup"}));
}

// Two runs on an unchanged session must compare equal as a whole, so a diagnosis may not depend on
// anything left over from an earlier call.
TEST(Diagnosis, SameSessionSameDiagnosis) {
  StreamSession s = healthy_session();
  s.dual_transport = dual(true, true, true, false);
  s.rtp_metrics[0].lost_packets = 3;
  EXPECT_EQ(diagnose(s), diagnose(s));
}

}  // namespace
}  // namespace korvane::domain::diagnosis
