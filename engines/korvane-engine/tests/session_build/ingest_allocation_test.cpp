// The per-packet path allocates nothing once the builder's bounded records are full: no texts, no
// event lists, no statistics copies, and no table entry made only to be trimmed again. Nor does
// cutting interleaved frames from a capture's TCP segments.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "../replay/pcap_writer.hpp"
#include "backend/pcap/tcp_reassembly.hpp"
#include "backend/session_build/media_ingest.hpp"

// AddressSanitizer's runtime owns operator new, so the count is taken only without it.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef KORVANE_COUNTS_ALLOCATIONS
#define KORVANE_COUNTS_ALLOCATIONS 1
#endif

namespace {

// Allocations made by the calling thread; other threads of the test program do not count.
thread_local std::size_t allocations_on_this_thread = 0;

}  // namespace

#if KORVANE_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
  ++allocations_on_this_thread;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace korvane::backend::session_build {
namespace {

using pcap::testing::Bytes;
using pcap::testing::rtp;

constexpr int kPacketsPerFrame = 4;
constexpr double kPacketSpacingMs = 8.25;

// Frame after frame of FU-A fragments: start, two middles, end; every 30th frame an IDR.
std::vector<Bytes> fragmented_stream(int frames) {
  std::vector<Bytes> packets;
  std::uint16_t sequence = 0;
  for (int frame = 0; frame < frames; ++frame) {
    const std::uint8_t type = frame % 30 == 0 ? 5 : 1;
    const auto timestamp = static_cast<std::uint32_t>(frame) * 3000u;
    const Bytes body(20, 0xAB);
    const std::uint8_t headers[kPacketsPerFrame] = {static_cast<std::uint8_t>(0x80 | type), type, type,
                                                    static_cast<std::uint8_t>(0x40 | type)};
    for (const std::uint8_t fu_header : headers) {
      Bytes payload = {0x7C, fu_header};
      payload.insert(payload.end(), body.begin(), body.end());
      packets.push_back(rtp(96, sequence++, timestamp, payload));
    }
  }
  return packets;
}

TEST(IngestAllocations, APacketAllocatesNothingOnceTheRecordsAreFull) {
  if (!KORVANE_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's runtime owns operator new";
  constexpr int kWarmUpFrames = 7'500;  // 30,000 packets: past the 25,000 rows and 360 frames kept
  constexpr int kMeasuredFrames = 1'000;
  const std::vector<Bytes> packets = fragmented_stream(kWarmUpFrames + kMeasuredFrames);
  SessionBuilder builder("s", domain::ProbeSource{});
  MediaIngest ingest;
  const media::MediaTrack track{"m0-pt96", "video", "H264", 90000, 96, std::nullopt, std::nullopt};
  ingest.learn_tracks({track});
  ingest.analyzer.set_tracks({{track, 0}});

  std::size_t measured_from = 0;
  const std::size_t warm_up_packets = std::size_t{kWarmUpFrames} * kPacketsPerFrame;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (i == warm_up_packets) measured_from = allocations_on_this_thread;
    const double offset_ms = static_cast<double>(i) * kPacketSpacingMs;
    const RecordId id("rtp", i + 1);
    const PacketTime time{1'700'000'000'000 + static_cast<std::int64_t>(offset_ms),
                          media::CaptureTime::capture_offset(offset_ms)};
    ASSERT_TRUE(ingest.ingest_rtp(builder, id.view(), 0, packets[i], offset_ms, time));
  }
  const std::size_t allocations = allocations_on_this_thread - measured_from;

  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(builder.rtp_received(), packets.size());
}

}  // namespace
}  // namespace korvane::backend::session_build

namespace korvane::backend::pcap {
namespace {

TEST(IngestAllocations, AnInterleavedSegmentAllocatesNothingInTheReassembly) {
  if (!KORVANE_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's runtime owns operator new";
  constexpr int kSegments = 1'000;
  const TcpFlow flow{{127, 0, 0, 1}, 554, {127, 0, 0, 1}, 50'000};
  const testing::Bytes frame = testing::interleaved(0, testing::rtp(96, 1, 0, testing::Bytes(1'400, 0x5A)));
  TcpReassembly reassembly;
  std::uint32_t sequence = 1;
  std::size_t units = 0;
  std::size_t payload_bytes = 0;
  std::uint8_t channel = 0xFF;
  const auto feed = [&] {
    // The sink holds as many references as the replay's does, more than std::function keeps in place.
    reassembly.feed(flow, TcpSegment{frame, sequence, frame.size()}, true,
                    [&units, &payload_bytes, &channel](const StreamUnit& unit) {
                      const auto& frame_unit = std::get<InterleavedUnit>(unit);
                      ++units;
                      payload_bytes += frame_unit.payload.size();
                      channel = frame_unit.channel;
                    });
    sequence += static_cast<std::uint32_t>(frame.size());
  };
  feed();  // the direction's entry is made once
  const std::size_t before = allocations_on_this_thread;
  for (int segment = 0; segment < kSegments; ++segment) feed();
  const std::size_t allocations = allocations_on_this_thread - before;

  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(units, std::size_t{kSegments} + 1);
  EXPECT_EQ(payload_bytes, units * (frame.size() - 4));
  EXPECT_EQ(channel, 0);
}

}  // namespace
}  // namespace korvane::backend::pcap
