// A caller keeps one event list from packet to packet, and the depacketizers write each
// packet's events over it: that must give exactly what a fresh list gives. Two identical
// analysis contexts receive the same packets, one keeping its lists and one starting each packet
// with new ones, and every summary and event is compared: the GStreamer recordings, then the same
// recordings with mutated headers and payloads, so that the kept lists meet every shape of
// result (event lists growing and shrinking, unit and codec-state events changing places,
// invalid packets in between).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "rtp/rtp_analyzer.hpp"
#include "rtp_packet_builder.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> read_recording(const std::string& name) {
  std::ifstream in(std::string(KORVANE_TEST_DIR) + "/tests/fixtures/rtp/" + name, std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> packets;
  for (std::size_t at = 0; at + 4 <= data.size();) {
    const std::size_t size = (std::size_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    if (at + 4 + size > data.size()) break;
    packets.emplace_back(data.begin() + at + 4, data.begin() + at + 4 + size);
    at += 4 + size;
  }
  return packets;
}

struct Input {
  std::string id;
  std::uint8_t channel = 0;
  Bytes packet;
  std::int64_t time_ms = 0;
  CaptureTime captured_at;
};

const std::vector<std::pair<MediaTrack, std::uint8_t>>& track_table() {
  static const std::vector<std::pair<MediaTrack, std::uint8_t>> table = {
      {MediaTrack{"m0-pt96", "video", "H264", common::VideoCodec::H264, 90000, 96, "Z0IAHpWoLQSZ", "aM4G4g=="}, 0},
      {MediaTrack{"m1-pt97", "video", "H265", common::VideoCodec::H265, 90000, 97, std::nullopt, std::nullopt}, 2},
      {MediaTrack{"m2-pt0-with-a-long-track-identifier", "audio", "PCMU", std::nullopt, 8000, 0, std::nullopt, std::nullopt}, 4},
  };
  return table;
}

std::vector<MediaTrack> tracks_only() {
  std::vector<MediaTrack> tracks;
  for (const auto& [track, channel] : track_table()) tracks.push_back(track);
  return tracks;
}

// One analysis context; `keep_lists` picks whether its event lists live from packet to packet.
struct Context {
  explicit Context(bool keep) : keep_lists(keep) {
    analyzer.set_tracks(track_table());
    (void)h264.seed_from_sdp(tracks_only());
    h265.register_payload_types(tracks_only());
  }

  bool keep_lists;
  RtpAnalyzer analyzer;
  H264Depacketizer h264;
  H265Depacketizer h265;
  std::optional<RtpPacketSummary> summary;
  MediaEvents h264_events;
  MediaEvents h265_events;
  std::string error;

  // Every valid packet goes through both depacketizers, so both meet every payload.
  bool run(const Input& in) {
    const auto payload = RtpAnalyzer::payload_of(in.packet);
    auto analysed = analyzer.analyze_packet(in.id, in.channel, in.packet, in.time_ms, in.captured_at);
    error = analysed.ok() ? "" : analysed.error_text();
    if (!analysed.ok()) return false;
    summary = *analysed;
    if (!keep_lists) {
      h264_events = MediaEvents{};
      h265_events = MediaEvents{};
    }
    h264.push_packet(*summary, *payload, h264_events);
    h265.push_packet(*summary, *payload, h265_events);
    return true;
  }
};

MediaEvents flushed(const H264Depacketizer& d) {
  MediaEvents events;
  d.flush(events);
  return events;
}

MediaEvents flushed(const H265Depacketizer& d) {
  MediaEvents events;
  d.flush(events);
  return events;
}

// Runs the inputs through both contexts and compares everything after every packet and at the end.
void expect_lists_agree(const std::vector<Input>& inputs) {
  Context fresh(false);
  Context kept(true);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string where = "packet " + std::to_string(i) + " (" + inputs[i].id + ")";
    const bool fresh_ok = fresh.run(inputs[i]);
    ASSERT_EQ(fresh_ok, kept.run(inputs[i])) << where;
    EXPECT_EQ(fresh.error, kept.error) << where;
    if (!fresh_ok) continue;
    EXPECT_EQ(fresh.summary, kept.summary) << where;
    EXPECT_EQ(fresh.h264_events, kept.h264_events) << where;
    EXPECT_EQ(fresh.h265_events, kept.h265_events) << where;
  }
  EXPECT_EQ(fresh.analyzer.stream_stats(), kept.analyzer.stream_stats());
  EXPECT_EQ(flushed(fresh.h264), flushed(kept.h264));
  EXPECT_EQ(flushed(fresh.h265), flushed(kept.h265));
  EXPECT_EQ(fresh.h264.codec_state(), kept.h264.codec_state());
}

std::vector<Input> recording_inputs(const char* name, std::uint8_t channel) {
  std::vector<Input> inputs;
  std::int64_t time_ms = 0;
  for (Bytes& packet : read_recording(name)) {
    const std::string id = "rtp-" + std::to_string(inputs.size() + 1);
    inputs.push_back({id, channel, std::move(packet), time_ms += 5, testing::wall_time(1'714'564'800'000)});
  }
  return inputs;
}

// The recordings interleaved, with headers and payloads mutated at random (seeded, so every
// run sees the same packets): other SSRCs, payload types and channels, sequence jumps,
// duplicates, flipped and cut payload bytes, broken versions, and ids of every length.
std::vector<Input> mutated_inputs() {
  const std::vector<Bytes> h264 = read_recording("h264.rtp");
  const std::vector<Bytes> h265 = read_recording("h265.rtp");
  const std::vector<CaptureTime> times = {testing::wall_time(1'714'564'800'000), CaptureTime{},
                                          CaptureTime::capture_offset(12.5)};
  const std::vector<std::uint8_t> payload_types = {96, 97, 0, 8, 127};
  const std::vector<std::uint32_t> ssrcs = {0x11111111, 0x22222222, 0xDEADBEEF};
  std::mt19937 rng(20240501);
  std::vector<Input> inputs;
  std::int64_t time_ms = 0;
  for (std::size_t i = 0; i < 4000; ++i) {
    Bytes packet = (i % 2 == 0 ? h264 : h265)[(i / 2) % (i % 2 == 0 ? h264.size() : h265.size())];
    const std::uint32_t dice = rng() % 100;
    if (dice < 10) {
      const std::uint32_t ssrc = ssrcs[rng() % ssrcs.size()];
      for (int b = 0; b < 4; ++b) packet[8 + b] = static_cast<std::uint8_t>(ssrc >> (24 - 8 * b));
    } else if (dice < 20) {
      packet[1] = static_cast<std::uint8_t>((packet[1] & 0x80) | payload_types[rng() % payload_types.size()]);
    } else if (dice < 30) {
      packet[2] = static_cast<std::uint8_t>(rng());
      packet[3] = static_cast<std::uint8_t>(rng());
    } else if (dice < 45 && packet.size() > 12) {
      for (int flips = 0; flips < 3; ++flips) packet[12 + rng() % (packet.size() - 12)] ^= static_cast<std::uint8_t>(rng());
    } else if (dice < 55) {
      packet.resize(12 + rng() % std::min<std::size_t>(packet.size() - 11, 40));
    } else if (dice < 60) {
      packet[0] = static_cast<std::uint8_t>(rng());
    } else if (dice < 63) {
      packet.resize(rng() % 12);
    }
    const std::uint8_t channel = dice % 7 == 0 ? static_cast<std::uint8_t>(rng() % 6) : (i % 2 == 0 ? 0 : 2);
    time_ms += rng() % 4;
    const std::string id = i % 50 == 0 ? "packet-with-an-id-longer-than-fifteen-" + std::to_string(i)
                                       : "rtp-" + std::to_string(i);
    inputs.push_back({id, channel, std::move(packet), time_ms, times[rng() % times.size()]});
  }
  return inputs;
}

TEST(EventListReuse, RecordingsGiveTheSameEventsThroughAKeptList) {
  expect_lists_agree(recording_inputs("h264.rtp", 0));
  expect_lists_agree(recording_inputs("h265.rtp", 2));
}

TEST(EventListReuse, MutatedPacketsGiveTheSameEventsThroughAKeptList) { expect_lists_agree(mutated_inputs()); }

TEST(EventListReuse, TheNowFormStampsTheClockReading) {
  const auto at = common::TimePoint{} + std::chrono::hours(475000) + std::chrono::microseconds(400);
  RtpAnalyzer now_form(common::Clock{[at] { return at; }});
  RtpAnalyzer explicit_form;
  now_form.set_tracks(track_table());
  explicit_form.set_tracks(track_table());
  const auto packets = read_recording("h264.rtp");
  for (std::size_t i = 0; i < 50; ++i) {
    const std::string id = "rtp-" + std::to_string(i);
    auto stamped = now_form.analyze_packet_now(id, 0, packets[i]);
    auto expected = explicit_form.analyze_packet(id, 0, packets[i], common::unix_millis(at), CaptureTime::wall_clock(at));
    ASSERT_TRUE(stamped.ok());
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*stamped, *expected) << id;
  }
  EXPECT_EQ(now_form.stream_stats(), explicit_form.stream_stats());
}

TEST(EventListReuse, EventListsOfAnyEarlierShapeAreWrittenOver) {
  // A caller's list may hold anything: events from the other depacketizer, or more than fit.
  RtpAnalyzer analyzer;
  analyzer.set_tracks(track_table());
  H264Depacketizer fresh;
  H264Depacketizer kept;
  (void)fresh.seed_from_sdp(tracks_only());
  (void)kept.seed_from_sdp(tracks_only());
  H265Depacketizer other;
  other.register_payload_types(tracks_only());

  const auto h264 = read_recording("h264.rtp");
  const auto h265 = read_recording("h265.rtp");
  MediaEvents events;
  for (std::size_t i = 0; i < 40; ++i) {
    const std::string id = "rtp-" + std::to_string(i);
    auto h265_summary = analyzer.analyze_packet(id, 2, h265[i], 0, CaptureTime{});
    ASSERT_TRUE(h265_summary.ok());
    other.push_packet(*h265_summary, *RtpAnalyzer::payload_of(h265[i]), events);
    const MediaEvents earlier = events;
    events.insert(events.end(), earlier.begin(), earlier.end());  // more than the next packet fills

    auto summary = analyzer.analyze_packet(id, 0, h264[i], 0, CaptureTime{});
    ASSERT_TRUE(summary.ok());
    const auto payload = *RtpAnalyzer::payload_of(h264[i]);
    kept.push_packet(*summary, payload, events);
    MediaEvents expected;
    fresh.push_packet(*summary, payload, expected);
    EXPECT_EQ(events, expected) << "packet " << i;
  }
}

}  // namespace
}  // namespace korvane::media
