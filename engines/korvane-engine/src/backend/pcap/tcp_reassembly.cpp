/*
 * Cuts a TCP byte stream into RTSP messages and interleaved frames and hands each to a sink. feed
 * works straight from the payload and buffers only an unfinished tail, which it joins with the
 * flow's next payload. It does not look at sequence numbers, so payloads of a flow have to arrive
 * in order and without repeats. cut_units does the cutting and returns how many bytes are finished
 * with; the counters record what was skipped.
 */
#include "backend/pcap/tcp_reassembly.hpp"

#include <algorithm>
#include <string_view>

#include "backend/pcap/rtsp_text.hpp"

namespace korvane::backend::pcap {

namespace {

constexpr std::string_view kMarkers[] = {"RTSP/",     "OPTIONS ",       "DESCRIBE ",      "SETUP ",
                                         "PLAY ",     "PAUSE ",         "TEARDOWN ",      "GET_PARAMETER ",
                                         "SET_PARAMETER ", "ANNOUNCE "};

// The request names end in a space, so that a longer word with the same beginning does not match;
// "RTSP/" starts a response.
bool message_marker_at(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  return std::any_of(std::begin(kMarkers), std::end(kMarkers),
                     [&](std::string_view marker) { return rest.starts_with(marker); });
}

// Finds the first place where a unit may start. A "$" is a common byte in other data, so it counts
// only once the flow is taken to carry RTSP.
std::optional<std::size_t> next_marker(std::string_view text, bool dollar_counts) {
  if (text.size() <= 4) return std::nullopt;
  for (std::size_t at = 0; at < text.size(); ++at) {
    switch (text[at]) {
      case '$':
        if (dollar_counts) return at;
        break;
      // These are the first letters of the markers, tested to avoid comparing the whole list at
      // each byte. A new marker with another initial needs its letter here.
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

// Source goes in before destination, so the two directions of a connection normally hash
// differently. The last step folds high bits into the low ones.
std::size_t TcpFlowHash::operator()(const TcpFlow& flow) const {
  std::uint64_t h = 0;
  for (auto b : flow.src_ip) h = h * 131 + b;
  for (auto b : flow.dst_ip) h = h * 131 + b;
  h = h * 65599 + flow.src_port;
  h = h * 65599 + flow.dst_port;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t TcpReassembly::cut_units(std::span<const std::uint8_t> bytes, bool known, const UnitSink& sink) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t at = 0;
  bool dollar_counts = known;
  for (;;) {
    const auto found = next_marker(text.substr(at), dollar_counts);
    if (!found) {
      const std::size_t left = text.size() - at;
      // A short remainder is kept because it may end in half a marker, such as "DESC" before "RIBE
      // ". Above the limit it is dropped, so a stream without markers cannot grow the buffer
      // endlessly.
      if (left > kMarkerlessLimit) {
        counts_.discarded_bytes += left;
        return text.size();
      }
      return at;
    }
    counts_.discarded_bytes += *found;
    at += *found;
    const auto rest = bytes.subspan(at);
    if (rest[0] == '$') {
      if (rest.size() < 4) return at;
      // The length is big-endian and leaves out the four header bytes: 0x05 0xDC is 1500, so the
      // frame takes 1504 bytes.
      const std::size_t length = (static_cast<std::size_t>(rest[2]) << 8) | rest[3];
      if (rest.size() < 4 + length) return at;
      sink(InterleavedUnit{rest[1], rest.subspan(4, length)});
      at += 4 + length;
      continue;
    }
    const auto head = head_end(rest.first(std::min(rest.size(), kMaxHeadBytes)));
    // No end of head yet means waiting for more bytes, but only until the size limit is reached.
    if (!head) {
      if (rest.size() < kMaxHeadBytes) return at;
      // A head that never ends is no message: step past its marker and look again.
      counts_.discarded_bytes += 1;
      at += 1;
      continue;
    }
    const auto length_text = message_header_value(rest.first(*head), "Content-Length");
    // A missing or unreadable Content-Length counts as no body.
    const std::uint64_t body = length_text ? parse_decimal_u64(*length_text).value_or(0) : 0;
    if (body > kMaxBodyBytes) {
      // Only the head is skipped; the search goes on inside the body. Testing the size first also
      // keeps the sum below from overflowing.
      ++counts_.oversized_messages;
      counts_.discarded_bytes += *head;
      at += *head;
      dollar_counts = true;
      continue;
    }
    const std::uint64_t total = *head + body;
    if (rest.size() < total) return at;
    sink(MessageUnit{rest.first(static_cast<std::size_t>(total))});
    at += static_cast<std::size_t>(total);
    // A complete message shows that the flow is RTSP, so from here on a "$" may start a frame.
    dollar_counts = true;
  }
}

void TcpReassembly::feed(const TcpFlow& flow, std::span<const std::uint8_t> payload, bool known,
                         const UnitSink& sink) {
  auto buffer = buffers_.find(flow);
  if (buffer == buffers_.end()) {
    // Most segments of a busy stream hold whole units: cut them straight from the payload.
    const std::size_t used = cut_units(payload, known, sink);
    if (used == payload.size()) return;
    // The limit applies only to flows that need a new buffer; those already waiting carry on. A
    // refused flow loses just its unfinished tail, as its whole units have reached the sink.
    if (buffers_.size() >= kMaxPendingFlows) {
      ++counts_.refused_flows;
      counts_.discarded_bytes += payload.size() - used;
      return;
    }
    buffers_.emplace(flow, std::vector<std::uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(used), payload.end()));
    return;
  }
  std::vector<std::uint8_t>& bytes = buffer->second;
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  // The sink may not touch this buffer: it only reads the units it is handed.
  const std::size_t used = cut_units(bytes, known, sink);
  if (used == bytes.size()) {
    buffers_.erase(buffer);
    return;
  }
  // Moves the unfinished tail to the front for the next payload. The units handed out pointed into
  // this buffer, so a sink that needs their bytes later has to copy them.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
}

std::uint64_t TcpReassembly::pending_bytes() const {
  std::uint64_t total = 0;
  for (const auto& [flow, bytes] : buffers_) total += bytes.size();
  return total;
}

}  // namespace korvane::backend::pcap
