// Real RTP recorded from GStreamer (x264enc/x265enc with rtph264pay/rtph265pay); see
// fixtures/rtp/make_rtp_fixtures.py for how the recordings and their expectations were made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/codec_names.hpp"
#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "common/ascii.hpp"
#include "rtp/rtp_analyzer.hpp"
#include "rtp_packet_builder.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixture directory hangs off KORVANE_TEST_DIR, a string literal that the build has to define,
// so the tests run from any working directory.
std::string fixture_path(const std::string& name) { return std::string(KORVANE_TEST_DIR) + "/tests/fixtures/rtp/" + name; }

// A recording is a run of records, each a 4-byte big-endian length followed by that many bytes of
// one RTP packet. A file that does not open reads as empty and gives an empty list.
std::vector<Bytes> read_recording(const std::string& name) {
  std::ifstream in(fixture_path(name), std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> packets;
  std::size_t at = 0;
  while (at + 4 <= data.size()) {
    // The first byte is widened before its shift because a byte of 0x80 or more shifted by 24
    // would reach the sign bit of an int. The other three stay below 2^24. Bytes 00 00 05 DC give
    // 1500.
    const std::size_t size = (std::size_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    at += 4;
    // Leaves at just behind the length, so a packet cut off partway through its bytes makes the
    // check below fail. One to three stray bytes at the end, too few for a length, fail it as
    // well.
    if (at + size > data.size()) break;
    packets.emplace_back(data.begin() + at, data.begin() + at + size);
    at += size;
  }
  EXPECT_EQ(at, data.size()) << name << " ends inside a packet";
  return packets;
}

std::vector<std::string> read_lines(const std::string& name) {
  std::ifstream in(fixture_path(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at the first space, so a value may hold further spaces. A line without a space becomes
// both key and value, and a repeated key keeps its last value.
std::map<std::string, std::string> read_expected(const std::string& name) {
  std::map<std::string, std::string> facts;
  for (const std::string& line : read_lines(name)) {
    const auto space = line.find(' ');
    facts[line.substr(0, space)] = line.substr(space + 1);
  }
  return facts;
}

// One analysis context, used per packet the way the probe and the capture replay use it.
struct AnalysisContext {
  RtpAnalyzer analyzer;
  H264Depacketizer h264;
  H265Depacketizer h265;
  // Gets one entry per packet run, an empty one when the packet completes no unit, so index i
  // belongs to packet i.
  std::vector<std::vector<MediaUnit>> units_per_packet;
  // Overwritten by each codec state event, so it holds the newest state that run has seen.
  H264CodecState last_state;
  MediaEvents events;  // one list for all packets, as the callers keep it

  // The track goes to both depacketizers whatever its codec is. It sits on channel 0, the channel
  // that run uses for its packets.
  explicit AnalysisContext(const MediaTrack& track) {
    analyzer.set_tracks({{track, 0}});
    (void)h264.seed_from_sdp({track});
    h265.register_payload_types({track});
  }

  RtpPacketSummary run(const Bytes& packet, std::int64_t time_ms) {
    const auto payload = RtpAnalyzer::payload_of(packet);
    const auto media = analyzer.channel_media(0);
    // A channel whose media type is unknown counts as video, so its payload still reaches a
    // depacketizer.
    const bool video = !media || common::ascii_iequals(*media, "video");
    // Ids count from rtp-1, since units_per_packet gets its entry only at the end of run. The
    // wall-clock time is the same for each packet; time_ms is what advances.
    auto summary = analyzer.analyze_packet(testing::kept_id("rtp-" + std::to_string(units_per_packet.size() + 1)), 0,
                                           packet, time_ms, testing::wall_time(1'714'564'800'000));
    EXPECT_TRUE(summary.ok()) << summary.error_text();
    std::vector<MediaUnit> units;
    if (video && payload) {
      // The analyzer, not the packet, decides which depacketizer gets the payload, by what it
      // knows of the channel.
      if (analyzer.channel_is_h265(0)) {
        h265.push_packet(*summary, *payload, events);
      } else {
        h264.push_packet(*summary, *payload, events);
      }
      // Takes the whole list as the events of this packet, so it relies on push_packet leaving
      // nothing from earlier packets in it. It runs only after a push, as otherwise the events of
      // the previous packet would be counted again.
      for (const MediaEvent& event : events) {
        if (const MediaUnit* unit = event.unit()) units.push_back(*unit);
        if (const H264CodecState* state = event.codec_state()) last_state = *state;
      }
    }
    units_per_packet.push_back(std::move(units));
    return *summary;
  }
};

// No units give an empty string, which matches an empty line in a .labels file.
std::string joined_labels(const std::vector<MediaUnit>& units) {
  std::string out;
  for (const MediaUnit& unit : units) out += (out.empty() ? "" : " ") + std::string(unit.label());
  return out;
}

// Payload type 96 gives the track id "m0-pt96". The codec is passed twice, as its text and as the
// enum value looked up from that text.
MediaTrack track_for(const char* codec, std::uint8_t pt) {
  return MediaTrack{"m0-pt" + std::to_string(pt), "video", codec, common::video_codec_named(codec), 90000, pt, std::nullopt, std::nullopt};
}

// Line i of the .labels file holds the labels of the units that packet i yields, joined by spaces.
TEST(RtpRecording, DepacketizesRealStreamsIntoTheExpectedLabels) {
  struct Case {
    const char* name;
    MediaTrack track;
  };
  for (const Case& c : {Case{"h264", track_for("H264", 96)}, Case{"h265", track_for("H265", 97)}}) {
    const auto packets = read_recording(std::string(c.name) + ".rtp");
    const auto expected_labels = read_lines(std::string(c.name) + ".labels");
    ASSERT_EQ(packets.size(), expected_labels.size()) << c.name;
    // Keeps an empty or badly shortened recording from passing with next to nothing compared.
    ASSERT_GT(packets.size(), 100u) << c.name;

    AnalysisContext context(c.track);
    std::int64_t time_ms = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
      const auto summary = context.run(packets[i], time_ms += 5);
      EXPECT_EQ(summary.warning_text(), std::nullopt) << c.name << " packet " << i;
      const auto& units = context.units_per_packet.back();
      EXPECT_EQ(joined_labels(units), expected_labels[i]) << c.name << " packet " << i;
      for (const MediaUnit& unit : units) {
        // The case name is both the stem of the fixture files and the lower-case codec name that
        // units report.
        EXPECT_EQ(unit.codec_name(), c.name);
        EXPECT_EQ(unit.packet_id, summary.id);
        EXPECT_EQ(unit.rtp_timestamp, summary.rtp_timestamp);
        // Only classified NAL units and fragment markers: no issue unit, no ordering warning.
        EXPECT_EQ(unit.detail(), std::nullopt) << c.name << " packet " << i << ": " << unit.label();
      }
    }
    const auto stats = context.analyzer.stream_stats();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].packet_count, packets.size());
    // One sum covers three unsigned counters: it is 0 when the stream has no gap, repeat or swap.
    EXPECT_EQ(stats[0].lost_packets + stats[0].duplicated_packets + stats[0].reordered_packets, 0u);
    // Both flushes get the same list. The codec state that the H.264 flush may leave there must be
    // gone after the H.265 flush, so flush has to replace the contents instead of adding to them.
    context.h264.flush(context.events);
    EXPECT_TRUE(context.events.size() <= 1) << "only the codec state";
    context.h265.flush(context.events);
    EXPECT_TRUE(context.events.empty());
  }
}

TEST(RtpRecording, H264CodecStateMatchesTheStream) {
  const auto expected = read_expected("h264.expected");
  AnalysisContext context(track_for("H264", 96));
  std::int64_t time_ms = 0;
  for (const Bytes& packet : read_recording("h264.rtp")) (void)context.run(packet, time_ms += 5);
  // No flush comes before this, so the state has to have come out of push_packet while the packets
  // were run.
  const H264CodecState& state = context.last_state;
  EXPECT_TRUE(state.sps_seen && state.pps_seen && state.idr_seen);
  EXPECT_TRUE(state.warnings.list().empty());
  EXPECT_EQ(state.profile_level.value().text(), expected.at("profile_level"));
  EXPECT_EQ(state.first_idr_timestamp, std::stoul(expected.at("first_idr_timestamp")));
  EXPECT_EQ(state.idr_interval, std::stoul(expected.at("idr_interval")));
}

TEST(RtpRecording, CountsLossAndReorderingOfAnAlteredStream) {
  const auto expected = read_expected("h264_altered.expected");
  const auto packets = read_recording("h264_altered.rtp");
  AnalysisContext context(track_for("H264", 96));
  std::int64_t time_ms = 0;
  for (const Bytes& packet : packets) (void)context.run(packet, time_ms += 5);
  // Totals are read once the whole stream has run, because a late packet can change how an earlier
  // gap is counted. at(0) throws if no stream was tracked.
  const auto stats = context.analyzer.stream_stats().at(0);
  EXPECT_EQ(stats.packet_count, std::stoull(expected.at("packets")));
  EXPECT_EQ(stats.lost_packets, std::stoull(expected.at("lost")));
  EXPECT_EQ(stats.reordered_packets, std::stoull(expected.at("reordered")));
  EXPECT_EQ(stats.duplicated_packets, std::stoull(expected.at("duplicated")));
  // Expected less received: a swapped pair is reordering, not loss, as tshark counts it.
  EXPECT_EQ(stats.lost_packets, std::stoull(expected.at("lost_by_tshark")));
}

// The recording with its sequence numbers moved by 40,000 halfway through, as after a
// camera restart that keeps its SSRC, and one packet of the new run dropped.
TEST(RtpRecording, CountsLossAgainAfterTheSenderRestartsItsSequence) {
  auto packets = read_recording("h264.rtp");
  const std::size_t restart = packets.size() / 2;
  // Bytes 2 and 3 of an RTP header hold the sequence number, high byte first. The cast wraps it
  // modulo 65,536: 30,000 + 40,000 becomes 4,464.
  for (std::size_t i = restart; i < packets.size(); ++i) {
    const auto sequence = static_cast<std::uint16_t>(((packets[i][2] << 8) | packets[i][3]) + 40000);
    packets[i][2] = static_cast<std::uint8_t>(sequence >> 8);
    packets[i][3] = static_cast<std::uint8_t>(sequence);
  }
  // Erased after the renumbering, so a hole stays in the new run. Later packets move down by one,
  // and index restart + 20 is now the packet right behind the hole.
  packets.erase(packets.begin() + static_cast<std::ptrdiff_t>(restart + 20));

  AnalysisContext context(track_for("H264", 96));
  std::vector<std::optional<std::string>> warnings;
  std::int64_t time_ms = 0;
  for (const Bytes& packet : packets) warnings.push_back(context.run(packet, time_ms += 5).warning_text());
  const auto stats = context.analyzer.stream_stats().at(0);
  // Modulo 65,536 a jump of 40,000 forward equals one of 25,536 backward, so the first packet of
  // the new run can pass for an old one and is counted as reordered. The next packet continues
  // from it and resynchronises the stream, hence the warning at restart + 1. The jump adds nothing
  // to the loss; the one lost packet is the erased one.
  EXPECT_EQ(stats.reordered_packets, 1u);
  EXPECT_EQ(stats.lost_packets, 1u);
  ASSERT_TRUE(warnings[restart + 1].has_value());
  EXPECT_EQ(warnings[restart + 1]->rfind("RTP sequence resynchronised at ", 0), 0u) << *warnings[restart + 1];
  ASSERT_TRUE(warnings[restart + 20].has_value());
  EXPECT_NE(warnings[restart + 20]->find("missing 1"), std::string::npos);
}

}  // namespace
}  // namespace korvane::media
