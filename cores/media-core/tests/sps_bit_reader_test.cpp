/*
 * Checks the bit-level reading beneath the SPS parsers: fixed-width fields, Exp-Golomb codes,
 * scaling lists, and the removal of start codes and emulation-prevention bytes. Most Exp-Golomb
 * and scaling list inputs are written with BitWriter and read back with BitReader, the others are
 * literal bytes. Reads that cannot be met return nullopt or false, and several tests read on
 * afterwards to see where the reader stands.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "codecs/sps/bit_reader.hpp"
#include "codecs/sps/nal_bytes.hpp"
#include "sps_test_streams.hpp"

namespace korvane::media::sps {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 0xA5 0x3C is 1010 0101 0011 1100: the reads take 1, then 010, then 0101 0011 (0x53) across the
// byte border, then 1100 (0xC). The 24-bit read uses up the data, so one more bit is refused.
TEST(SpsBitReader, ReadsBitsMostSignificantFirstAcrossBytes) {
  BitReader r(Bytes{0xA5, 0x3C, 0xFF, 0x00, 0x81});
  EXPECT_EQ(r.read_bits(1), 1u);
  EXPECT_EQ(r.read_bits(3), 0b010u);
  EXPECT_EQ(r.read_bits(8), 0x53u);
  EXPECT_EQ(r.read_bits(4), 0xCu);
  EXPECT_EQ(r.read_bits(24), 0xFF0081u);
  EXPECT_EQ(r.read_bits(1), std::nullopt);
}

TEST(SpsBitReader, ReadsThirtyTwoBitsAndRefusesOtherWidths) {
  BitReader r(Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00});
  // Refused widths must not move the reader, or the 32-bit read below would not start at 0xDE.
  EXPECT_EQ(r.read_bits(0), std::nullopt);
  EXPECT_EQ(r.read_bits(33), std::nullopt);
  EXPECT_EQ(r.read_bits(32), 0xDEADBEEFu);
  EXPECT_EQ(r.read_bits(9), std::nullopt);  // only 8 bits remain; nothing is consumed
  EXPECT_EQ(r.read_bits(8), 0u);
}

TEST(SpsBitReader, ExpGolombCodes) {
  // 4294967294 is the largest value that fits 31 leading zero bits; one more would need 32, which
  // read_ue refuses.
  for (const std::uint64_t value : {0ull, 1ull, 2ull, 3ull, 7ull, 254ull, 65535ull, 4294967294ull}) {
    testing::BitWriter w;
    w.ue(value);
    BitReader r(w.padded());
    EXPECT_EQ(r.read_ue(), std::optional<std::uint32_t>(static_cast<std::uint32_t>(value))) << value;
  }
  // Signed values alternate in the code: 1, -1, 2, -2 are written as unsigned 1, 2, 3, 4.
  for (const std::int64_t value : {0ll, 1ll, -1ll, 2ll, -2ll, 127ll, -128ll}) {
    testing::BitWriter w;
    w.se(value);
    BitReader r(w.padded());
    EXPECT_EQ(r.read_se(), value) << value;
  }
}

TEST(SpsBitReader, ExpGolombFailures) {
  // 32 leading zero bits are refused even when enough data follows.
  BitReader thirty_two_zeros(Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(thirty_two_zeros.read_ue(), std::nullopt);
  // Sixteen zeros and no one bit: the search for the end of the prefix has to stop at the end of
  // the data.
  BitReader all_zero(Bytes{0, 0});
  EXPECT_FALSE(all_zero.skip_ue());
  BitReader suffix_missing(Bytes{0x01});  // seven zeros, the one bit, no suffix
  EXPECT_EQ(suffix_missing.read_ue(), std::nullopt);
}

TEST(SpsBitReader, SkipsScalingListsThatEndEarlyOrRunToTheEnd) {
  {
    // A delta that makes nextScale 0 stops reading: one delta for 16 entries.
    testing::BitWriter w;
    w.se(-8);
    // A one bit right behind the list shows that the skip ended exactly there.
    w.bits(0b1, 1);
    BitReader r(w.padded());
    ASSERT_TRUE(r.skip_scaling_list(16));
    EXPECT_EQ(r.read_bits(1), 1u);
  }
  {
    // Deltas of 0 keep nextScale at 8, so all 64 deltas are present.
    testing::BitWriter w;
    for (int i = 0; i < 64; ++i) w.se(0);
    w.bits(0b1, 1);
    BitReader r(w.padded());
    ASSERT_TRUE(r.skip_scaling_list(64));
    EXPECT_EQ(r.read_bits(1), 1u);
  }
  {
    testing::BitWriter w;
    // nextScale climbs from 8 to 23 and does not reach 0, so a sixteenth delta is due, but the
    // data has none.
    for (int i = 0; i < 15; ++i) w.se(1);
    BitReader r(w.padded());
    EXPECT_FALSE(r.skip_scaling_list(16));
  }
  {
    // Out-of-range deltas wrap modulo 256 instead of going negative.
    testing::BitWriter w;
    w.se(-1000);  // (8 - 1000 + 256) mod 256 = 8, not zero
    for (int i = 1; i < 16; ++i) w.se(0);
    BitReader r(w.padded());
    EXPECT_TRUE(r.skip_scaling_list(16));
  }
}

TEST(SpsNalBytes, StripsOneLeadingStartCode) {
  struct Case {
    Bytes in;
    Bytes out;
  };
  // Three-byte and four-byte codes are taken off, but just one and only at the very front. A code
  // alone leaves nothing, and two zeros without the 1 are no start code.
  const Case cases[] = {
      {{0, 0, 0, 1, 0x67, 1}, {0x67, 1}},
      {{0, 0, 1, 0x67, 1}, {0x67, 1}},
      {{0, 0, 0, 1}, {}},
      {{0, 0, 1}, {}},
      {{0, 0, 0, 1, 0, 0, 1, 0x67}, {0, 0, 1, 0x67}},
      {{0x67, 0, 0, 1}, {0x67, 0, 0, 1}},
      {{0, 0}, {0, 0}},
      {{0, 1, 0x67}, {0, 1, 0x67}},
  };
  for (const auto& c : cases) {
    const auto stripped = strip_start_code(c.in);
    EXPECT_EQ(Bytes(stripped.begin(), stripped.end()), c.out);
  }
}

TEST(SpsNalBytes, RemovesEmulationPreventionBytes) {
  struct Case {
    Bytes in;
    Bytes out;
  };
  // A 3 is dropped after two or more zeros, whatever follows it, even at the end of the data. A
  // single zero before it is not enough.
  const Case cases[] = {
      {{0, 0, 3, 1}, {0, 0, 1}},
      {{0, 0, 3, 0, 0, 3, 0}, {0, 0, 0, 0, 0}},
      {{0, 0, 0, 3, 5}, {0, 0, 0, 5}},
      {{0, 3, 0, 3}, {0, 3, 0, 3}},
      {{0, 0, 3}, {0, 0}},
      {{0, 0, 3, 3}, {0, 0, 3}},  // the count restarts after a dropped byte
      {{0, 0, 7, 0, 3}, {0, 0, 7, 0, 3}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_emulation_prevention(c.in), c.out);
}

}  // namespace
}  // namespace korvane::media::sps
