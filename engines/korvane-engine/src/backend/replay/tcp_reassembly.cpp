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

// Whether a segment of `sent` bytes, of which `stored` were kept, begins with a unit: a
// message marker, or a "$" frame header whose RTP or RTCP version is 2 and which ends at the
// segment's end or where another unit begins.
bool begins_unit(std::span<const std::uint8_t> stored, std::uint64_t sent, bool dollar_counts) {
  const std::string_view text(reinterpret_cast<const char*>(stored.data()), stored.size());
  if (text.empty()) return false;
  if (text[0] != '$') return message_marker_at(text, 0);
  if (!dollar_counts || stored.size() < 5 || (stored[4] & 0xC0) != 0x80) return false;
  const std::uint64_t end = 4 + std::uint64_t{common::read_be16(stored, 2)};
  if (end >= sent || end >= stored.size()) return true;
  return stored[end] == '$' || message_marker_at(text, end);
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
      const std::size_t length = common::read_be16(rest, 2);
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
      const std::uint64_t body = length_text ? common::parse_unsigned<std::uint64_t>(*length_text, common::PlusSign::allowed).value_or(0) : 0;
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

TcpReassembly::NewBytes TcpReassembly::new_bytes(Direction& direction, const TcpSegment& segment) {
  const std::uint64_t wire_size = std::max<std::uint64_t>(segment.wire_size, segment.payload.size());
  NewBytes fresh{segment.payload, wire_size};
  if (direction.next_sequence) {
    const auto ahead = static_cast<std::int32_t>(segment.sequence - *direction.next_sequence);
    if (ahead > 0 || -std::int64_t{ahead} > kMaxBehind) {
      // The capture misses bytes before this segment: what waits can never be completed.
      drop_pending(direction);
      direction.skip = 0;
      direction.out_of_step = false;
      // Missing TCP bytes are the capture's loss: the sender sent them, and the network
      // delivered them, or TCP would have sent them again.
      fresh.missed_before = ahead > 0;
    } else if (ahead < 0) {
      const auto seen = static_cast<std::uint64_t>(-std::int64_t{ahead});
      if (seen >= wire_size) {
        counts_.retransmitted_bytes += segment.payload.size();
        return {};
      }
      const auto skip = static_cast<std::size_t>(std::min<std::uint64_t>(seen, segment.payload.size()));
      counts_.retransmitted_bytes += skip;
      fresh.stored = segment.payload.subspan(skip);
      fresh.sent = wire_size - seen;
    }
  }
  direction.next_sequence = segment.sequence + static_cast<std::uint32_t>(wire_size);
  return fresh;
}

bool TcpReassembly::pass_skipped(Direction& direction, NewBytes& fresh) {
  if (direction.skip == 0) return true;
  const std::uint64_t over = std::min(direction.skip, fresh.sent);
  direction.skip -= over;
  fresh.stored = fresh.stored.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(over, fresh.stored.size())));
  fresh.sent -= over;
  return fresh.sent > 0;
}

bool TcpReassembly::back_in_step(Direction& direction, const NewBytes& fresh, bool known) {
  if (!direction.out_of_step) return true;
  if (begins_unit(fresh.stored, fresh.sent, known || direction.rtsp)) {
    direction.out_of_step = false;
    return true;
  }
  counts_.discarded_bytes += fresh.stored.size();
  return false;
}

void TcpReassembly::cut_stored(Direction& direction, std::span<const std::uint8_t> stored, bool known,
                               const UnitSink& sink) {
  std::vector<std::uint8_t>& bytes = direction.bytes;
  Cut done;
  if (bytes.empty()) {
    // Most segments of a busy stream hold whole units: cut them straight from the payload.
    direction.head = HeadSearch{};
    done = cut_units(stored, known, direction.head, sink);
    bytes.assign(stored.begin() + static_cast<std::ptrdiff_t>(done.used), stored.end());
  } else {
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    // The sink may not touch this buffer: it only reads the units it is handed.
    done = cut_units(bytes, known, direction.head, sink);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(done.used));
  }
  direction.head.shift(done.used);
  direction.unit_waiting = done.unit_waiting;
}

std::optional<std::uint64_t> TcpReassembly::front_unit_length(const Direction& direction) const {
  const auto& bytes = direction.bytes;
  if (!direction.unit_waiting || bytes.empty()) return std::nullopt;
  if (bytes[0] == '$') {
    if (bytes.size() < 4) return std::nullopt;
    return 4 + std::uint64_t{common::read_be16(bytes, 2)};
  }
  if (direction.head.total_start == std::size_t{0}) return direction.head.total;
  return std::nullopt;
}

void TcpReassembly::end_cut_segment(Direction& direction, std::uint64_t missing, const UnitSink& sink) {
  const std::span<const std::uint8_t> stored(direction.bytes);
  if (const auto length = front_unit_length(direction); length && *length > stored.size()) {
    ++counts_.cut_units;
    if (stored[0] == '$') {
      sink(InterleavedUnit{stored[1], stored.subspan(4), false});
    } else {
      sink(MessageUnit{stored, false});
    }
    const std::uint64_t rest = *length - stored.size();
    direction.bytes.clear();
    direction.head = HeadSearch{};
    direction.unit_waiting = false;
    if (rest >= missing) {
      direction.skip = rest - missing;
      return;
    }
  } else if (direction.unit_waiting && !stored.empty() && stored[0] != '$') {
    // A message whose head is cut: its lines that are stored whole still say what it was.
    const std::string_view text(reinterpret_cast<const char*>(stored.data()), stored.size());
    if (const auto last_line_end = text.rfind('\n'); last_line_end != std::string_view::npos) {
      ++counts_.cut_units;
      sink(MessageUnit{stored.first(last_line_end + 1), false});
    } else if (const auto method_end = text.find(' '); !text.starts_with("RTSP/") && method_end != std::string_view::npos) {
      // A request cut inside its first line: its method still says what was asked, so that
      // its answer finds the request it answers.
      ++counts_.cut_units;
      sink(MessageUnit{stored.first(method_end + 1), false});
    }
  }
  // The next unit begins in the bytes the capture did not store.
  drop_pending(direction);
  direction.out_of_step = true;
  sink(CaptureGap{});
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
  NewBytes fresh = new_bytes(direction, segment);
  if (fresh.missed_before) sink(CaptureGap{});
  if (!pass_skipped(direction, fresh) || !back_in_step(direction, fresh, known)) return;
  if (!fresh.stored.empty()) cut_stored(direction, fresh.stored, known, sink);
  if (fresh.sent > fresh.stored.size()) end_cut_segment(direction, fresh.sent - fresh.stored.size(), sink);
}

std::uint64_t TcpReassembly::pending_bytes() const {
  std::uint64_t total = 0;
  for (const auto& [flow, direction] : directions_) total += direction.bytes.size();
  return total;
}

}  // namespace korvane::backend::replay
