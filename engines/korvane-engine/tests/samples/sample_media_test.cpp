/*
 * Pins down the synthetic media behind the sample sessions: 64 frames, 120 stored RTP rows and 50
 * telemetry points. sample_access_units builds all three from one flag that switches a burst loss
 * on or off, and frames refer to their rows by id. The tests check fixed values from the lossy
 * run, follow the damage from the two hit frames to the next IDR, and then compare both runs so
 * that the loss changes nothing outside its own area. Frame numbers count from 0, row ids from 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/decimal.hpp"
#include "domain/samples/sample_media.hpp"

namespace korvane::domain::samples {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes the 1-based number used in the row ids, so row(m, 44) is rtp-44 at index 43. A number of 0
// wraps round to the largest size_t, which at() rejects. The reference points into m, so m must
// outlive it.
const RtpPacketRecord& row(const SampleMedia& m, std::size_t number) { return m.rtp_packets.at(number - 1); }

TEST(SampleMedia, Shape) {
  for (const bool loss : {true, false}) {
    const SampleMedia m = sample_access_units(loss);
    ASSERT_EQ(m.access_units.size(), 64u);
    // Frames 0 to 27 store three rows each and frames 28 to 63 store one: 28 * 3 + 36 = 120.
    ASSERT_EQ(m.rtp_packets.size(), 120u);
    ASSERT_EQ(m.telemetry.size(), 50u);
    int idr = 0, p = 0, b = 0;
    for (const auto& f : m.access_units) {
      // Each comparison adds 0 or 1. The expected totals 3 + 42 + 19 give 64, so no frame has a
      // kind outside these three.
      idr += f.kind == FrameKind::KeyframeIdr;
      p += f.kind == FrameKind::PredictedP;
      b += f.kind == FrameKind::BidirectionalB;
    }
    EXPECT_EQ(idr, 3);
    EXPECT_EQ(p, 42);
    EXPECT_EQ(b, 19);
    for (std::size_t i = 0; i < m.rtp_packets.size(); ++i) {
      EXPECT_EQ(m.rtp_packets[i].id, "rtp-" + std::to_string(i + 1));
      EXPECT_EQ(m.rtp_packets[i].seq_index, i + 1);
    }
    // Builds the media a second time and compares it whole, so a value taken from a clock or an
    // unseeded generator would show up here.
    EXPECT_EQ(sample_access_units(loss), m) << "deterministic";
  }
}

TEST(SampleMedia, FrameTable) {
  struct Case {
    std::size_t t;
    FrameKind kind;
    std::uint64_t total_bytes;
    std::uint64_t packet_count;
    double offset_ms;
    std::uint32_t rtp_timestamp;
    std::vector<std::string> packet_ids;
  };
  // Frames are 40 ms apart, which is 3600 ticks of the 90 kHz RTP clock. Frame 14 is thus at 142 +
  // 14 * 40 = 702 ms with timestamp 90000 + 14 * 3600 = 140400. Row ids run on from frame to
  // frame: frame 14 starts at 14 * 3 + 1 = 43, and frame 50 owns 85 + (50 - 28) = 107.
  const Case cases[] = {
      {0, FrameKind::KeyframeIdr, 68400, 50, 142, 90000, {"rtp-1", "rtp-2", "rtp-3"}},
      {1, FrameKind::PredictedP, 18017, 13, 182, 93600, {"rtp-4", "rtp-5", "rtp-6"}},
      {2, FrameKind::BidirectionalB, 8866, 6, 222, 97200, {"rtp-7", "rtp-8", "rtp-9"}},
      {14, FrameKind::PredictedP, 21438, 15, 702, 140400, {"rtp-43", "rtp-44", "rtp-45"}},
      {15, FrameKind::PredictedP, 22655, 16, 742, 144000, {"rtp-46", "rtp-47", "rtp-48"}},
      {25, FrameKind::KeyframeIdr, 72600, 53, 1142, 180000, {"rtp-76", "rtp-77", "rtp-78"}},
      {28, FrameKind::PredictedP, 19876, 14, 1262, 90000 + 3600 * 28, {"rtp-85"}},
      {50, FrameKind::KeyframeIdr, 76800, 56, 2142, 270000, {"rtp-107"}},
      {63, FrameKind::PredictedP, 19071, 14, 2662, 90000 + 3600 * 63, {"rtp-120"}},
  };
  const SampleMedia m = sample_access_units(true);
  for (const auto& c : cases) {
    const AccessUnitFrame& f = m.access_units.at(c.t);
    EXPECT_EQ(f.index, c.t);
    EXPECT_EQ(f.kind, c.kind) << c.t;
    EXPECT_EQ(f.total_bytes, c.total_bytes) << c.t;
    // packet_count is the frame's nominal number of packets, not the number of stored rows: frame
    // 0 counts 50 but lists three ids.
    EXPECT_EQ(f.packet_count, c.packet_count) << c.t;
    EXPECT_EQ(f.offset_ms, c.offset_ms) << c.t;
    EXPECT_EQ(f.rtp_timestamp, c.rtp_timestamp) << c.t;
    EXPECT_EQ(f.packet_ids, c.packet_ids) << c.t;
    EXPECT_EQ(f.has_parameter_set, c.kind == FrameKind::KeyframeIdr) << c.t;
  }
  EXPECT_EQ(m.access_units[0].nal_summary, "SPS + PPS + IDR Slice (FU-A)");
  EXPECT_EQ(m.access_units[1].nal_summary, "Non-IDR P-Slice (FU-A)");
  EXPECT_EQ(m.access_units[2].nal_summary, "Non-IDR B-Slice");
}

TEST(SampleMedia, BurstLossAndCascade) {
  const SampleMedia m = sample_access_units(true);
  // The two frames that lose packets themselves. They carry all three flags, while later frames in
  // the same GOP are marked only through the cascade.
  for (const std::size_t t : {14u, 15u}) {
    const auto& f = m.access_units[t];
    EXPECT_TRUE(f.local_loss && f.fragment_incomplete && f.gop_corrupted) << t;
    EXPECT_THAT(f.warnings, ElementsAre("RTP sequence gap dropped 3 FU-A fragments on reference P-frame"));
  }
  const auto& b_frame = m.access_units[17];
  EXPECT_EQ(b_frame.kind, FrameKind::BidirectionalB);
  EXPECT_TRUE(b_frame.gop_corrupted);
  EXPECT_FALSE(b_frame.local_loss);
  EXPECT_FALSE(b_frame.fragment_incomplete);
  EXPECT_THAT(b_frame.warnings, ElementsAre("Reference-frame loss cascade until next IDR recovery (#25)"));
  EXPECT_FALSE(m.access_units[25].gop_corrupted);
  EXPECT_THAT(m.access_units[25].warnings, IsEmpty());

  int corrupted = 0;
  for (const auto& f : m.access_units) corrupted += f.gop_corrupted;
  // Frames 14 to 24 inclusive, which is 11; the IDR at frame 25 ends the cascade.
  EXPECT_EQ(corrupted, 11);

  EXPECT_EQ(row(m, 43).sequence, 4143);
  // The gap falls between the first and second stored row of the frame: 4144, 4145 and 4146 are
  // missing. The same happens at row 47, where 4150 to 4152 are missing.
  EXPECT_EQ(row(m, 44).sequence, 4147);
  EXPECT_EQ(row(m, 45).sequence, 4148);
  EXPECT_EQ(row(m, 46).sequence, 4149);
  EXPECT_EQ(row(m, 47).sequence, 4153);
  EXPECT_EQ(row(m, 48).sequence, 4154);
  EXPECT_EQ(row(m, 1).sequence, 4101);
  // Without loss, row n has sequence 4100 + n. Both gaps of three have been passed by now, so the
  // last row is 4100 + 120 + 6.
  EXPECT_EQ(row(m, 120).sequence, 4226);

  std::vector<std::string> warned;
  for (const auto& r : m.rtp_packets) {
    if (r.warning) warned.push_back(r.id + ": " + *r.warning);
  }
  EXPECT_THAT(warned, ElementsAre("rtp-44: sequence gap: expected 4144, got 4147 (3 packets lost)",
                                  "rtp-47: sequence gap: expected 4150, got 4153 (3 packets lost)"));
}

TEST(SampleMedia, RowFields) {
  const SampleMedia m = sample_access_units(true);
  const RtpPacketRecord& first = row(m, 1);
  EXPECT_EQ(first.offset_ms, 142.0);
  EXPECT_EQ(first.channel, 0);
  EXPECT_EQ(first.track_id, "trackID=1");
  EXPECT_EQ(first.ssrc, 0x12345678u);
  EXPECT_EQ(first.payload_type, 96);
  EXPECT_EQ(first.rtp_timestamp, 90000u);
  EXPECT_FALSE(first.marker);
  EXPECT_EQ(first.payload_size, 1380u);
  // The doubles are compared exactly, so the expected value is written as a sum; a rounded decimal
  // literal might differ in the last bit.
  EXPECT_EQ(row(m, 2).offset_ms, 1.4 + 142.0);
  EXPECT_EQ(row(m, 3).offset_ms, 2 * 1.4 + 142.0);
  EXPECT_TRUE(row(m, 3).marker);
  EXPECT_EQ(row(m, 3).payload_size, 940u);
  // From frame 28 on one stored row per frame, which ends the frame.
  for (std::size_t t = 28; t < 64; ++t) {
    const auto& f = m.access_units[t];
    ASSERT_EQ(f.packet_ids.size(), 1u);
    const RtpPacketRecord& only = row(m, 85 + (t - 28));
    EXPECT_EQ(only.id, f.packet_ids[0]);
    EXPECT_TRUE(only.marker);
    EXPECT_EQ(only.payload_size, 940u);
    // Integer division drops the remainder: frame 28 has 19876 bytes, and 19876 / 1360 gives 14.
    EXPECT_EQ(f.packet_count, f.total_bytes / 1360);
  }
}

TEST(SampleMedia, LossFreeRunDiffersOnlyWhereTheLossIs) {
  const SampleMedia lossy = sample_access_units(true);
  const SampleMedia clean = sample_access_units(false);
  for (std::size_t t = 0; t < 64; ++t) {
    const auto& a = lossy.access_units[t];
    const auto& b = clean.access_units[t];
    EXPECT_FALSE(b.local_loss || b.gop_corrupted || b.fragment_incomplete) << t;
    EXPECT_THAT(b.warnings, IsEmpty());
    EXPECT_EQ(std::tie(a.kind, a.total_bytes, a.rtp_timestamp, a.offset_ms, a.packet_ids),
              std::tie(b.kind, b.total_bytes, b.rtp_timestamp, b.offset_ms, b.packet_ids));
  }
  for (std::size_t i = 0; i < 120; ++i) {
    // The lossy numbering runs ahead by 3 from row 44 and by 6 from row 47, so adding the shift to
    // the clean number must give the lossy one.
    const int shift = i + 1 >= 47 ? 6 : (i + 1 >= 44 ? 3 : 0);
    EXPECT_EQ(clean.rtp_packets[i].sequence + shift, lossy.rtp_packets[i].sequence) << i;
    EXPECT_EQ(clean.rtp_packets[i].warning, std::nullopt);
  }
  EXPECT_EQ(clean.rtp_packets.back().sequence, 4220);
  for (std::size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(clean.telemetry[i].lost_packets, 0u);
    // The bitrate dips only at points 12 to 15. Jitter is left out of this comparison because the
    // runs differ there outside the dip too, for example 4.20 against 2.10 at point 0.
    if (i < 12 || i > 15) {
      EXPECT_EQ(clean.telemetry[i].bitrate_kbps, lossy.telemetry[i].bitrate_kbps) << i;
    }
  }
}

TEST(SampleMedia, Telemetry) {
  struct Case {
    std::size_t i;
    bool loss;
    const char* bitrate;
    const char* jitter;
    std::uint32_t lost;
    std::uint32_t packets;
  };
  // Points 12 to 15 rise by 53 kbps and 2.40 ms of jitter per step. The lost packets sit at points
  // 13 and 14, three each, matching the six sequence numbers missing from the rows.
  const Case cases[] = {
      {0, true, "3420", "4.20", 0, 11},   {2, true, "5144", "8.05", 0, 18},   {13, true, "2489", "23.40", 3, 11},
      {14, true, "2542", "25.80", 3, 11}, {15, true, "2595", "28.20", 0, 11}, {12, true, "2436", "21.00", 0, 11},
      {0, false, "3420", "2.10", 0, 11},  {14, false, "3814", "3.10", 0, 11}, {42, true, "5184", "5.85", 0, 18},
      {42, false, "5184", "2.60", 0, 18}, {22, false, "5164", "2.60", 0, 18},
  };
  const SampleMedia lossy = sample_access_units(true);
  const SampleMedia clean = sample_access_units(false);
  for (const auto& c : cases) {
    const TelemetryPoint& p = (c.loss ? lossy : clean).telemetry.at(c.i);
    EXPECT_EQ(p.offset_ms, c.i * 50.0);
    // Comparing rounded text keeps floating-point noise in the computed bitrate and jitter from
    // failing the test.
    EXPECT_EQ(common::fixed(p.bitrate_kbps, 0), c.bitrate) << c.i << c.loss;
    EXPECT_EQ(common::fixed(p.jitter_ms, 2), c.jitter) << c.i << c.loss;
    EXPECT_EQ(p.lost_packets, c.lost) << c.i << c.loss;
    EXPECT_EQ(p.packet_count, c.packets) << c.i << c.loss;
  }
}

}  // namespace
}  // namespace korvane::domain::samples
