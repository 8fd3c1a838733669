#pragma once
// For the tests of reordering: arrival orders of a stream's packets (packet indices, in the
// order they arrive), and the frames of a session as they can be compared across orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "domain/stream_session.hpp"

namespace korvane::backend::replay::testing {

// Twenty packets moved, evenly spread over `count`: later by up to 31 places (the one after a
// moved packet shows the gap, so it is the 31st packet after that one), or earlier.
inline std::vector<std::size_t> moved_order(std::size_t count) {
  constexpr int kMoves[] = {2, -3, 7, 12, -16, 25, 31, -30, 1, 19, -1, 9, 28, -8, 4, 14, -22, 31, 6, -12};
  constexpr std::size_t kMoveCount = std::size(kMoves);
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t k = 0; k < kMoveCount; ++k) {
    const auto from = static_cast<std::ptrdiff_t>((k + 1) * count / (kMoveCount + 1));
    const std::size_t packet = order[static_cast<std::size_t>(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + from + kMoves[k], packet);
  }
  return order;
}

// The most packets that came after the first packet beyond a missing one, before it: the
// analysis waits for 32, and the next may still fill the gap.
inline std::size_t most_late(const std::vector<std::size_t>& order) {
  std::size_t most = 0;
  for (std::size_t at = 0; at < order.size(); ++at) {
    const auto first_beyond = std::find_if(order.begin(), order.end(), [&](std::size_t p) { return p > order[at]; });
    const auto shown_at = static_cast<std::size_t>(first_beyond - order.begin());
    if (shown_at < at) most = std::max(most, at - shown_at);
  }
  return most;
}

// The frames with their packets named by sequence number, which a moved stream keeps (its
// packet ids follow the arrival order), and without the offset of their first arrival.
inline std::vector<domain::AccessUnitFrame> frames_by_sequence(const domain::StreamSession& session) {
  std::map<std::string, std::uint16_t> sequence_of;
  for (const auto& row : session.rtp_packets) sequence_of.emplace(row.id, row.sequence);
  std::vector<domain::AccessUnitFrame> frames = session.access_units;
  for (auto& frame : frames) {
    frame.offset_ms = 0;
    for (auto& id : frame.packet_ids) {
      const auto found = sequence_of.find(id);
      EXPECT_NE(found, sequence_of.end()) << "a frame names " << id << ", which is no packet row";
      id = found == sequence_of.end() ? "?" : std::to_string(found->second);
    }
  }
  return frames;
}

inline std::size_t frames_warned(const domain::StreamSession& session, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(session.access_units.begin(), session.access_units.end(), [&](const auto& frame) {
    return std::any_of(frame.warnings.begin(), frame.warnings.end(),
                       [&](const std::string& warning) { return warning.find(text) != std::string::npos; });
  }));
}

}  // namespace korvane::backend::replay::testing
