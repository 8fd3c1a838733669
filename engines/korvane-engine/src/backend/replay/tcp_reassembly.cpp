#include "backend/replay/tcp_reassembly.hpp"

#include <algorithm>
#include <string_view>

#include "backend/replay/rtsp_text.hpp"
#include "common/decimal.hpp"
#include "common/network_order.hpp"
#include "message/header_list.hpp"

namespace korvane::backend::replay {

namespace {

constexpr std::string_view kMarkers[] = {"RTSP/",     "OPTIONS ",       "DESCRIBE ",      "SETUP ",
                                         "PLAY ",     "PAUSE ",         "TEARDOWN ",      "GET_PARAMETER ",
                                         "SET_PARAMETER ", "ANNOUNCE "};
// Bytes without a marker matter only as the first bytes of a marker the next segment ends.
constexpr std::size_t kMarkerTail = 13;  // "SET_PARAMETER " less one
// A segment this far behind the bytes taken is not a retransmission but a new connection
// that reuses the addresses and ports.
constexpr std::int64_t kMaxBehind = 16 << 20;

bool message_marker_at(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  return std::any_of(std::begin(kMarkers), std::end(kMarkers),
                     [&](std::string_view marker) { return rest.starts_with(marker); });
}

std::optional<std::size_t> next_marker(std::string_view text, bool dollar_counts) {
  if (text.size() <= 4) return std::nullopt;
  for (std::size_t at = 0; at < text.size(); ++at) {
    switch (text[at]) {
      case '$':
        if (dollar_counts) return at;
        break;
      case 'R': case 'O': case 'D': case 'S': case 'P': case 'T': case 'G': case 'A':
        if (message_marker_at(text, at)) return at;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

std::size_t TcpFlowHash::operator()(const TcpFlow& flow) const {
  std::uint64_t h = 0;
  for (auto b : flow.src_ip) h = h * 131 + b;
  for (auto b : flow.dst_ip) h = h * 131 + b;
  h = h * 65599 + flow.src_port;
  h = h * 65599 + flow.dst_port;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

void TcpReassembly::HeadSearch::shift(std::size_t used) {
  from = from > used ? from - used : 0;
  if (found_start && *found_start >= used) {
    *found_start -= used;
    found_end -= used;
  } else {
    found_start.reset();
  }
  if (total_start && *total_start >= used) {
    *total_start -= used;
  } else {
    total_start.reset();
  }
}

// The end of the head of the message that starts at `start`, resuming the search where the
// last one stopped: no blank line starts between `start` and head.from.
std::optional<std::size_t> TcpReassembly::message_head_end(std::string_view text, std::size_t start,
                                                            HeadSearch& head) const {
  if (!head.found_start || *head.found_start < start) {
    head.found_start.reset();
    const std::size_t from = std::max(start, head.from);
    if (const auto end = rtsp::message::find_head_end_from(text, from)) {
      head.found_start = end->head_length;
      head.found_end = end->head_length + end->terminator_length;
      head.from = end->head_length;
    } else {
      // A blank line may still start in the last three bytes, once more arrive.
      head.from = std::max(from, text.size() >= 3 ? text.size() - 3 : std::size_t{0});
    }
  }
  if (!head.found_start) return std::nullopt;
  return head.found_end;
}

TcpReassembly::Cut TcpReassembly::cut_units(std::span<const std::uint8_t> bytes, bool known, HeadSearch& head,
                                            const UnitSink& sink) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t at = 0;
  bool dollar_counts = known;
  for (;;) {
    const auto found = next_marker(text.substr(at), dollar_counts);
    if (!found) {
      const std::size_t left = text.size() - at;
      const std::size_t kept = std::min(left, kMarkerTail);
      counts_.discarded_bytes += left - kept;
      return Cut{text.size() - kept, false};
    }
    counts_.discarded_bytes += *found;
    at += *found;
    const auto rest = bytes.subspan(at);
    if (rest[0] == '$') {
      if (rest.size() < 4) return Cut{at, true};
      const std::size_t length = read_be16(rest, 2);
      if (rest.size() < 4 + length) return Cut{at, true};
      sink(InterleavedUnit{rest[1], rest.subspan(4, length)});
      at += 4 + length;
      continue;
    }
    std::uint64_t total = 0;
    if (head.total_start == at) {
      total = head.total;
    } else {
      const auto end = message_head_end(text, at, head);
      if (!end || *end - at > kMaxHeadBytes) {
        if (rest.size() < kMaxHeadBytes) return Cut{at, true};
        // A head that never ends is no message: step past its marker and look again.
        counts_.discarded_bytes += 1;
        at += 1;
        continue;
      }
      const std::size_t head_length = *end - at;
      const auto length_text = message_header_value(rest.first(head_length), "Content-Length");
      const std::uint64_t body = length_text ? decimal::parse_unsigned<std::uint64_t>(*length_text, decimal::PlusSign::allowed).value_or(0) : 0;
      if (body > kMaxBodyBytes) {
        ++counts_.oversized_messages;
        counts_.discarded_bytes += head_length;
        at += head_length;
        dollar_counts = true;
        continue;
      }
      total = head_length + body;
    }
    if (rest.size() < total) {
      head.total_start = at;
      head.total = total;
      return Cut{at, true};
    }
    sink(MessageUnit{rest.first(static_cast<std::size_t>(total))});
    at += static_cast<std::size_t>(total);
    dollar_counts = true;
  }
}

std::span<const std::uint8_t> TcpReassembly::new_bytes(Direction& direction, const TcpSegment& segment) {
  const std::uint64_t wire_size = std::max<std::uint64_t>(segment.wire_size, segment.payload.size());
  auto payload = segment.payload;
  if (direction.next_sequence) {
    const auto ahead = static_cast<std::int32_t>(segment.sequence - *direction.next_sequence);
    if (ahead > 0 || -std::int64_t{ahead} > kMaxBehind) {
      // The capture misses bytes before this segment: what waits can never be completed.
      drop_pending(direction);
    } else if (ahead < 0) {
      const auto seen = static_cast<std::uint64_t>(-std::int64_t{ahead});
      if (seen >= wire_size) {
        counts_.retransmitted_bytes += payload.size();
        return {};
      }
      const auto skip = static_cast<std::size_t>(std::min<std::uint64_t>(seen, payload.size()));
      counts_.retransmitted_bytes += skip;
      payload = payload.subspan(skip);
    }
  }
  direction.next_sequence = segment.sequence + static_cast<std::uint32_t>(wire_size);
  return payload;
}

void TcpReassembly::drop_pending(Direction& direction) {
  counts_.discarded_bytes += direction.bytes.size();
  direction.bytes.clear();
  direction.head = HeadSearch{};
  direction.unit_waiting = false;
}

bool TcpReassembly::make_room() {
  if (refusals_before_next_search_ > 0) {
    --refusals_before_next_search_;
    return false;
  }
  const std::size_t before = directions_.size();
  std::erase_if(directions_, [](const auto& entry) { return !entry.second.rtsp && !entry.second.unit_waiting; });
  if (directions_.size() < before) return true;
  refusals_before_next_search_ = kMaxTrackedFlows / 4;
  return false;
}

void TcpReassembly::feed(const TcpFlow& flow, const TcpSegment& segment, bool known, const UnitSink& sink) {
  const bool cut = segment.wire_size > segment.payload.size();
  auto entry = directions_.find(flow);
  if (entry == directions_.end()) {
    if (directions_.size() >= kMaxTrackedFlows && !make_room()) {
      // Not followed: whole units of this segment still count, the rest is lost.
      ++counts_.refused_flows;
      HeadSearch scratch;
      const Cut cut_off = cut_units(segment.payload, known, scratch, sink);
      counts_.discarded_bytes += segment.payload.size() - cut_off.used;
      return;
    }
    entry = directions_.emplace(flow, Direction{}).first;
  }
  Direction& direction = entry->second;
  direction.rtsp = direction.rtsp || known;
  const auto fresh = new_bytes(direction, segment);
  if (!fresh.empty()) {
    std::vector<std::uint8_t>& bytes = direction.bytes;
    Cut done;
    if (bytes.empty()) {
      // Most segments of a busy stream hold whole units: cut them straight from the payload.
      direction.head = HeadSearch{};
      done = cut_units(fresh, known, direction.head, sink);
      bytes.assign(fresh.begin() + static_cast<std::ptrdiff_t>(done.used), fresh.end());
    } else {
      bytes.insert(bytes.end(), fresh.begin(), fresh.end());
      // The sink may not touch this buffer: it only reads the units it is handed.
      done = cut_units(bytes, known, direction.head, sink);
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(done.used));
    }
    direction.head.shift(done.used);
    direction.unit_waiting = done.unit_waiting;
  }
  // Bytes beyond the stored part of a cut segment are missing: the unit they continue is lost.
  if (cut) drop_pending(direction);
}

std::uint64_t TcpReassembly::pending_bytes() const {
  std::uint64_t total = 0;
  for (const auto& [flow, direction] : directions_) total += direction.bytes.size();
  return total;
}

}  // namespace korvane::backend::replay
