// The reuse forms (analyze_packet_into, push_packet_into) must give exactly what the
// fresh-result forms give. Two identical analysis contexts receive the same packets, one
// through each form, and every field of every result is compared: the GStreamer recordings,
// then the same recordings with mutated headers and payloads, so that the reused objects meet
// every shape of result (warnings coming and going, event lists growing and shrinking,
// unit and codec-state events changing places, invalid packets in between).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "rtp/rtp_analyzer.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits a recording into packets, each stored after a four-byte big-endian length. A file that
// can't be opened gives an empty list, not an error, so callers that index into the result rely on
// the fixture being present.
std::vector<Bytes> read_recording(const std::string& name) {
  std::ifstream in(std::string(KORVANE_TEST_DIR) + "/tests/fixtures/rtp/" + name, std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> packets;
  for (std::size_t at = 0; at + 4 <= data.size();) {
    // Bytes 00 00 01 2C give 1 << 8 | 44 = 300. The first byte is widened before the shift by 24,
    // since in a 32-bit int a value of 0x80 or more would reach the sign bit.
    const std::size_t size = (std::size_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    // A length that runs past the end of the data ends the reading; the packets before it are
    // kept.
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
  std::string captured_at;
};

// Pairs each track with its channel; the inputs use 0 for H264 and 2 for H265 to match. The
// analyzers and, through tracks_only, the depacketizers are set up from this one table, so they
// agree on payload types.
const std::vector<std::pair<MediaTrack, std::uint8_t>>& track_table() {
  static const std::vector<std::pair<MediaTrack, std::uint8_t>> table = {
      {MediaTrack{"m0-pt96", "video", "H264", 90000, 96, "Z0IAHpWoLQSZ", "aM4G4g=="}, 0},
      {MediaTrack{"m1-pt97", "video", "H265", 90000, 97, std::nullopt, std::nullopt}, 2},
      {MediaTrack{"m2-pt0-with-a-long-track-identifier", "audio", "PCMU", 8000, 0, std::nullopt, std::nullopt}, 4},
  };
  return table;
}

std::vector<MediaTrack> tracks_only() {
  std::vector<MediaTrack> tracks;
  for (const auto& [track, channel] : track_table()) tracks.push_back(track);
  return tracks;
}

// One analysis context; `reuse` picks the form it calls, and with it the objects it keeps.
struct Context {
  explicit Context(bool reuse_forms) : reuse(reuse_forms) {
    analyzer.set_tracks(track_table());
    (void)h264.seed_from_sdp(tracks_only());
    h265.register_payload_types(tracks_only());
  }

  bool reuse;
  RtpAnalyzer analyzer;
  H264Depacketizer h264;
  H265Depacketizer h265;
  RtpPacketSummary summary;
  MediaEvents h264_events;
  MediaEvents h265_events;
  std::string error;

  // Every valid packet goes through both depacketizers, so both meet every payload.
  bool run(const Input& in) {
    // Taken before the packet is validated, so it may hold nothing; it is dereferenced only after
    // the analyzer has accepted the packet.
    const auto payload = RtpAnalyzer::payload_of(in.packet);
    if (reuse) {
      // The reuse form writes into the kept summary and event lists, so leftovers from the
      // previous packet would show up as a difference. The other form replaces them with new
      // objects.
      auto done = analyzer.analyze_packet_into(summary, in.id, in.channel, in.packet, in.time_ms, in.captured_at);
      error = done.ok() ? "" : done.error_text();
      if (!done.ok()) return false;
      h264.push_packet_into(h264_events, summary, *payload);
      h265.push_packet_into(h265_events, summary, *payload);
      return true;
    }
    auto fresh = analyzer.analyze_packet(in.id, in.channel, in.packet, in.time_ms, in.captured_at);
    error = fresh.ok() ? "" : fresh.error_text();
    if (!fresh.ok()) return false;
    summary = std::move(*fresh);
    h264_events = h264.push_packet(summary, *payload);
    h265_events = h265.push_packet(summary, *payload);
    return true;
  }
};

// Compares field by field so that a failure names the field. A field added to RtpPacketSummary has
// to be added here too, or a difference in it goes unseen.
void expect_same_summary(const RtpPacketSummary& fresh, const RtpPacketSummary& reused, const std::string& where) {
  EXPECT_EQ(fresh.id, reused.id) << where;
  EXPECT_EQ(fresh.captured_at, reused.captured_at) << where;
  EXPECT_EQ(fresh.track_id, reused.track_id) << where;
  EXPECT_EQ(fresh.warning, reused.warning) << where;
  EXPECT_EQ(fresh.payload_size, reused.payload_size) << where;
  EXPECT_EQ(fresh.ssrc, reused.ssrc) << where;
  EXPECT_EQ(fresh.rtp_timestamp, reused.rtp_timestamp) << where;
  EXPECT_EQ(fresh.sequence, reused.sequence) << where;
  EXPECT_EQ(fresh.marker, reused.marker) << where;
  EXPECT_EQ(fresh.channel, reused.channel) << where;
  EXPECT_EQ(fresh.payload_type, reused.payload_type) << where;
  EXPECT_EQ(fresh.events, reused.events) << where;
}

// Runs the inputs through both forms and compares everything after every packet and at the end.
void expect_forms_agree(const std::vector<Input>& inputs) {
  Context fresh(false);
  Context reused(true);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string where = "packet " + std::to_string(i) + " (" + inputs[i].id + ")";
    const bool fresh_ok = fresh.run(inputs[i]);
    // Once one form accepts a packet that the other rejects, the two contexts have different
    // histories and later comparisons mean nothing, so the run stops here.
    ASSERT_EQ(fresh_ok, reused.run(inputs[i])) << where;
    EXPECT_EQ(fresh.error, reused.error) << where;
    if (!fresh_ok) continue;
    expect_same_summary(fresh.summary, reused.summary, where);
    EXPECT_EQ(fresh.h264_events, reused.h264_events) << where;
    EXPECT_EQ(fresh.h265_events, reused.h265_events) << where;
  }
  // State built up over all packets: statistics, open fragments and codec state could differ even
  // where each packet's own result agreed.
  EXPECT_EQ(fresh.analyzer.stream_stats(), reused.analyzer.stream_stats());
  EXPECT_EQ(fresh.h264.flush(), reused.h264.flush());
  EXPECT_EQ(fresh.h265.flush(), reused.h265.flush());
  EXPECT_EQ(fresh.h264.codec_state(), reused.h264.codec_state());
}

std::vector<Input> recording_inputs(const char* name, std::uint8_t channel) {
  std::vector<Input> inputs;
  std::int64_t time_ms = 0;
  for (Bytes& packet : read_recording(name)) {
    const std::string id = "rtp-" + std::to_string(inputs.size() + 1);
    // Braced arguments are evaluated left to right and += yields the new value, so times run 5,
    // 10, 15 and ids start at rtp-1.
    inputs.push_back({id, channel, std::move(packet), time_ms += 5, "2024-05-01T12:00:00.000Z"});
  }
  return inputs;
}

// The recordings interleaved, with headers and payloads mutated at random (seeded, so every
// run sees the same packets): other SSRCs, payload types and channels, sequence jumps,
// duplicates, flipped and cut payload bytes, broken versions, and texts of every length.
std::vector<Input> mutated_inputs() {
  const std::vector<Bytes> h264 = read_recording("h264.rtp");
  const std::vector<Bytes> h265 = read_recording("h265.rtp");
  const std::vector<std::string> times = {"2024-05-01T12:00:00.000Z", "", "t",
                                          "a capture time text far longer than the usual twenty-four"};
  const std::vector<std::uint8_t> payload_types = {96, 97, 0, 8, 127};
  const std::vector<std::uint32_t> ssrcs = {0x11111111, 0x22222222, 0xDEADBEEF};
  // The standard fixes the output of mt19937 for a given seed, and plain remainders are used
  // instead of library distributions, whose results may differ between implementations.
  std::mt19937 rng(20240501);
  std::vector<Input> inputs;
  std::int64_t time_ms = 0;
  for (std::size_t i = 0; i < 4000; ++i) {
    // Even steps take H264, odd ones H265, and i / 2 advances each: steps 0 and 1 use packet 0 of
    // either list, 2 and 3 use packet 1. The remainder wraps at the end, so both lists must hold
    // something.
    Bytes packet = (i % 2 == 0 ? h264 : h265)[(i / 2) % (i % 2 == 0 ? h264.size() : h265.size())];
    // One throw picks at most one change to the bytes: 0 to 9 the SSRC, 10 to 19 the payload type,
    // 20 to 29 the sequence number, 30 to 44 payload flips, 45 to 54 a cut payload, 55 to 59 the
    // first header byte, 60 to 62 a cut header. From 63 up the bytes stay as recorded.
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
      // Only shortens: 100 bytes give min(89, 40) = 40 and a new size of 12 to 51, while 20 bytes
      // give 9 and a size of 12 to 20. The subtraction needs a packet of at least 12 bytes.
      packet.resize(12 + rng() % std::min<std::size_t>(packet.size() - 11, 40));
    } else if (dice < 60) {
      packet[0] = static_cast<std::uint8_t>(rng());
    } else if (dice < 63) {
      packet.resize(rng() % 12);
    }
    // Reuses the throw, so a channel change can come on top of a packet change: 21 alters the
    // sequence number and also draws a channel from 0 to 5, some of which no track has.
    const std::uint8_t channel = dice % 7 == 0 ? static_cast<std::uint8_t>(rng() % 6) : (i % 2 == 0 ? 0 : 2);
    time_ms += rng() % 4;
    const std::string id = i % 50 == 0 ? "packet-with-an-id-longer-than-fifteen-" + std::to_string(i)
                                       : "rtp-" + std::to_string(i);
    inputs.push_back({id, channel, std::move(packet), time_ms, times[rng() % times.size()]});
  }
  return inputs;
}

TEST(ResultReuse, RecordingsGiveTheSameResultsThroughBothForms) {
  expect_forms_agree(recording_inputs("h264.rtp", 0));
  expect_forms_agree(recording_inputs("h265.rtp", 2));
}

TEST(ResultReuse, MutatedPacketsGiveTheSameResultsThroughBothForms) {
  expect_forms_agree(mutated_inputs());
}

TEST(ResultReuse, TheNowFormsStampTheSameTimes) {
  // Each analyzer has its own clock stepping 0.4 ms per reading, so both see the same times.
  const auto stepping_clock = [] {
    // Held by pointer so that copies of the clock go on counting together, while each call of
    // stepping_clock starts a count of its own.
    auto reading = std::make_shared<std::int64_t>(0);
    return clock::Clock{[reading] {
      // Readings fall at 0, 0.4, 0.8 and 1.2 ms after the base, so a form that read the clock more
      // often per packet than the other would soon show another millisecond.
      return clock::TimePoint{} + std::chrono::hours(475000) + std::chrono::microseconds(400 * (*reading)++);
    }};
  };
  RtpAnalyzer fresh(stepping_clock());
  RtpAnalyzer reused(stepping_clock());
  fresh.set_tracks(track_table());
  reused.set_tracks(track_table());
  RtpPacketSummary summary;
  const auto packets = read_recording("h264.rtp");
  for (std::size_t i = 0; i < 50; ++i) {
    const std::string id = "rtp-" + std::to_string(i);
    auto expected = fresh.analyze_packet_now(id, 0, packets[i]);
    ASSERT_TRUE(expected.ok());
    ASSERT_TRUE(reused.analyze_packet_now_into(summary, id, 0, packets[i]).ok());
    expect_same_summary(*expected, summary, id);
  }
}

TEST(ResultReuse, AnInvalidPacketLeavesTheKeptSummaryAsItWas) {
  RtpAnalyzer analyzer;
  analyzer.set_tracks(track_table());
  RtpPacketSummary summary;
  const auto packets = read_recording("h264.rtp");
  ASSERT_TRUE(analyzer.analyze_packet_into(summary, "rtp-1", 0, packets[0], 0, "2024-05-01T12:00:00.000Z").ok());
  const RtpPacketSummary before = summary;

  const Bytes short_packet = {0x80, 0x60, 0x00};
  auto done = analyzer.analyze_packet_into(summary, "rtp-2", 0, short_packet, 1, "2024-05-01T12:00:00.001Z");
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error_text(), analyzer.analyze_packet("rtp-2", 0, short_packet, 1, "x").error_text());
  expect_same_summary(before, summary, "after the invalid packet");
}

TEST(ResultReuse, EventListsOfAnyEarlierShapeAreWrittenOver) {
  // A caller's list may hold anything: events from another depacketizer, or more than fit.
  RtpAnalyzer analyzer;
  analyzer.set_tracks(track_table());
  H264Depacketizer fresh;
  H264Depacketizer reused;
  (void)fresh.seed_from_sdp(tracks_only());
  (void)reused.seed_from_sdp(tracks_only());
  H265Depacketizer other;
  other.register_payload_types(tracks_only());

  const auto h264 = read_recording("h264.rtp");
  const auto h265 = read_recording("h265.rtp");
  RtpPacketSummary summary;
  for (std::size_t i = 0; i < 40; ++i) {
    ASSERT_TRUE(analyzer.analyze_packet_into(summary, "rtp-" + std::to_string(i), 2, h265[i], 0, "t").ok());
    // Fills the list with H265 events, then adds a stream statistics event, so the H264 push below
    // meets entries of other kinds.
    MediaEvents events = other.push_packet(summary, *RtpAnalyzer::payload_of(h265[i]));
    events.emplace_back().value.emplace<MediaEvent::StreamStats>().streams = analyzer.stream_stats();
    summary.events.resize(3);  // a summary holding more than its one event

    ASSERT_TRUE(analyzer.analyze_packet_into(summary, "rtp-" + std::to_string(i), 0, h264[i], 0, "t").ok());
    EXPECT_EQ(summary.events.size(), 1u);
    const auto payload = *RtpAnalyzer::payload_of(h264[i]);
    // Both H264 depacketizers see the same packets in the same order, so a difference can come
    // only from what the list held before.
    reused.push_packet_into(events, summary, payload);
    EXPECT_EQ(events, fresh.push_packet(summary, payload)) << "packet " << i;
  }
}

}  // namespace
}  // namespace korvane::media
