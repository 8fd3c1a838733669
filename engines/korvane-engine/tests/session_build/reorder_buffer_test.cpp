// The feed of the depacketizers is put back in sequence order within the window the loss rule
// waits for; what comes after its place was passed stays out, and a gap that never fills is
// passed once the window is over.
#include "backend/session_build/reorder_buffer.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvane::backend::session_build {
namespace {

struct Arrival {
  std::uint16_t sequence = 0;
  std::uint32_t ssrc = 1;
};

struct Delivered {
  std::uint16_t sequence = 0;
  std::uint32_t ssrc = 0;
  std::string id;
  std::vector<std::uint8_t> payload;
  bool operator==(const Delivered&) const = default;
  friend void PrintTo(const Delivered& d, std::ostream* out) { *out << d.id << " (" << d.payload.size() << " bytes)"; }
};

std::string id_of(const Arrival& a) { return "rtp-" + std::to_string(a.ssrc) + "-" + std::to_string(a.sequence); }

std::vector<std::uint8_t> payload_of(const Arrival& a) {
  return {static_cast<std::uint8_t>(a.sequence >> 8), static_cast<std::uint8_t>(a.sequence)};
}

// What each push handed on, in order; the last entry is what the flush handed on.
std::vector<std::vector<Delivered>> run(const std::vector<Arrival>& arrivals) {
  ReorderBuffer buffer;
  std::vector<std::vector<Delivered>> steps;
  const auto record = [&](const OrderedPacket& packet) {
    ASSERT_TRUE(packet.route);
    steps.back().push_back(Delivered{packet.summary.sequence, packet.summary.ssrc, std::string(packet.summary.id),
                                     {packet.route->payload.begin(), packet.route->payload.end()}});
  };
  for (const Arrival& a : arrivals) {
    // The caller's id and payload are gone once the push returns.
    std::string id = id_of(a);
    std::vector<std::uint8_t> payload = payload_of(a);
    media::RtpPacketSummary summary;
    summary.id = id;
    summary.sequence = a.sequence;
    summary.ssrc = a.ssrc;
    steps.emplace_back();
    buffer.push(OrderedPacket{summary, PayloadRoute{payload, common::VideoCodec::H264, common::VideoCodec::H264}, 0.0},
                record);
    id.assign(id.size(), '?');
    payload.assign(payload.size(), 0xEE);
  }
  steps.emplace_back();
  buffer.flush(record);
  return steps;
}

std::vector<Delivered> all_of(const std::vector<std::vector<Delivered>>& steps) {
  std::vector<Delivered> out;
  for (const auto& step : steps) out.insert(out.end(), step.begin(), step.end());
  return out;
}

std::vector<Arrival> numbers(std::initializer_list<std::uint16_t> sequences, std::uint32_t ssrc = 1) {
  std::vector<Arrival> out;
  for (const auto s : sequences) out.push_back({s, ssrc});
  return out;
}

std::vector<Arrival> range(std::uint16_t first, std::uint16_t count, std::uint32_t ssrc = 1) {
  std::vector<Arrival> out;
  for (std::uint16_t i = 0; i < count; ++i) out.push_back({static_cast<std::uint16_t>(first + i), ssrc});
  return out;
}

// 0..`count`-1 with `late` taken out and put back after `after` of the packets that follow it.
std::vector<Arrival> moved_later(std::uint16_t count, std::uint16_t late, std::uint16_t after) {
  auto out = range(0, count);
  out.erase(out.begin() + late);
  out.insert(out.begin() + late + after, Arrival{late, 1});
  return out;
}

std::vector<Arrival> without(std::vector<Arrival> arrivals, std::uint16_t sequence) {
  std::erase_if(arrivals, [&](const Arrival& a) { return a.sequence == sequence; });
  return arrivals;
}

std::vector<Arrival> concat(std::vector<Arrival> a, const std::vector<Arrival>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ReorderBuffer, HandsOnEachStreamInSequenceOrder) {
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<Arrival> expected;
  } cases[] = {
      {"in order", range(0, 40), range(0, 40)},
      {"swapped pairs", numbers({0, 2, 1, 4, 3, 5}), range(0, 6)},
      {"early packets", numbers({0, 4, 3, 2, 1, 5}), range(0, 6)},
      // The packet after the gap shows it; the 33rd packet after that one may still fill it.
      {"late by the whole window", moved_later(60, 5, 33), range(0, 60)},
      {"late beyond the window stays out", moved_later(60, 5, 34), without(range(0, 60), 5)},
      {"lost packet leaves a gap", without(range(0, 60), 5), without(range(0, 60), 5)},
      {"duplicate of a packet handed on", numbers({0, 1, 1, 2}), range(0, 3)},
      {"duplicate of a held packet", numbers({0, 2, 2, 1, 3}), range(0, 4)},
      {"sequence wraps", numbers({65533, 65535, 65534, 1, 0, 2}), range(65533, 6)},
      {"held packets at the end of the stream", numbers({0, 2, 3, 5}), numbers({0, 2, 3, 5})},
      // A camera restart keeping its SSRC: the new run is no reordering.
      {"jump far ahead", numbers({100, 102, 40000, 40001, 40002}), numbers({100, 102, 40000, 40001, 40002})},
      {"jump far behind", numbers({5000, 5002, 10, 11, 12}), numbers({5000, 5002, 10, 11, 12})},
      // A late packet of the old SSRC after the new one started is out of its place.
      {"new SSRC releases what the old one held",
       concat(concat(numbers({0, 2, 3}, 1), numbers({900, 902, 901}, 2)), numbers({1}, 1)),
       concat(numbers({0, 2, 3}, 1), numbers({900, 901, 902}, 2))},
      {"SSRCs alternating on one channel",
       concat(concat(numbers({0}, 1), numbers({0}, 2)), concat(numbers({1}, 1), numbers({1}, 2))),
       concat(concat(numbers({0}, 1), numbers({0}, 2)), concat(numbers({1}, 1), numbers({1}, 2)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Delivered> expected;
    for (const Arrival& a : c.expected) expected.push_back({a.sequence, a.ssrc, id_of(a), payload_of(a)});
    EXPECT_EQ(all_of(run(c.arrivals)), expected);
  }
}

// A gap that never fills holds the packets after it only for the window, then they go on.
TEST(ReorderBuffer, AGapIsPassedOnceTheWindowIsOver) {
  const auto steps = run(without(range(0, 60), 5));
  // Packets 0..4 go on as they come; 6 shows the gap and waits with the 32 after it.
  std::size_t handed_on = 0;
  for (std::size_t i = 0; i < 5; ++i) handed_on += steps[i].size();
  EXPECT_EQ(handed_on, 5u);
  for (std::size_t i = 5; i <= 5 + ReorderBuffer::kWindow; ++i) EXPECT_TRUE(steps[i].empty()) << i;
  // The 33rd after packet 6 could have been the missing one; it was not, so the gap is passed.
  const auto& passed = steps[6 + ReorderBuffer::kWindow];
  ASSERT_EQ(passed.size(), ReorderBuffer::kWindow + 2);
  EXPECT_EQ(passed.front().sequence, 6);
  EXPECT_EQ(passed.back().sequence, 7 + ReorderBuffer::kWindow);
  // From then on, in order again.
  for (std::size_t i = 7 + ReorderBuffer::kWindow; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i].size(), 1u) << i;
  EXPECT_TRUE(steps.back().empty());
}

// A packet whose payload the capture cut still takes its place, so nothing waits for it.
TEST(ReorderBuffer, APacketWithoutPayloadTakesItsPlace) {
  ReorderBuffer buffer;
  std::vector<std::uint16_t> handed_on;
  std::vector<bool> with_payload;
  const std::vector<std::uint8_t> payload = {0x41};
  for (const std::uint16_t sequence : {0, 2, 1, 3}) {
    media::RtpPacketSummary summary;
    summary.sequence = sequence;
    std::optional<PayloadRoute> route;
    if (sequence != 1) route = PayloadRoute{payload, common::VideoCodec::H265, std::nullopt};
    buffer.push(OrderedPacket{summary, route, 0.0}, [&](const OrderedPacket& packet) {
      handed_on.push_back(packet.summary.sequence);
      with_payload.push_back(packet.route.has_value());
    });
  }
  EXPECT_EQ(handed_on, (std::vector<std::uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(with_payload, (std::vector<bool>{true, false, true, true}));
}

}  // namespace
}  // namespace korvane::backend::session_build
