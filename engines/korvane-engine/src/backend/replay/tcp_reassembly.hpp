#pragma once
// Cuts the TCP payloads of a capture into RTSP messages and "$"-interleaved frames, one
// buffer per direction of each connection.
//
// Segments are placed by their sequence numbers: bytes already taken (a retransmission) are
// dropped and counted. Where a segment skips ahead, the capture missed bytes of the direction:
// the unit in progress cannot be completed; it is dropped, and the next unit is looked for by
// its marker, as at the start of a capture.
//
// A segment stored shorter than it was sent (a capture's snapshot length) is no such loss: its
// sender sent every byte. A unit whose length its stored start tells (a "$" frame header, a
// message head with its Content-Length) is handed over cut, and its missing rest is passed
// over in the next segments, so the units after it are found in step. A unit whose length is
// not stored, or a unit that begins in the missing bytes, leaves the direction out of step:
// a CaptureGap says that units may be missing there, and the next unit is taken only where a
// segment begins with one, as senders begin a segment with each unit they write. Of a message
// whose head is cut, the whole lines of its head are handed over; of a request cut inside its
// first line, its method.
//
// Work and memory stay linear in the bytes fed, whatever they hold: a direction without any
// marker keeps only the few bytes that may begin a marker, the search for the end of a
// message head resumes where it stopped, a head that never ends is given up after 64 KiB,
// and a body longer than the live probe's 16 MiB limit is refused. At most kMaxTrackedFlows
// directions are followed at a time; when the table is full, directions that hold nothing
// of RTSP make room, and only when none can is a direction refused (and counted).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "pcap/format/capture_packet.hpp"

namespace korvane::backend::replay {

struct TcpFlow {
  ::korvane::pcap::Ipv4Address src_ip{};
  std::uint16_t src_port = 0;
  ::korvane::pcap::Ipv4Address dst_ip{};
  std::uint16_t dst_port = 0;

  TcpFlow reversed() const { return TcpFlow{dst_ip, dst_port, src_ip, src_port}; }
  bool operator==(const TcpFlow&) const = default;
};

struct TcpFlowHash {
  std::size_t operator()(const TcpFlow& flow) const;
};

// One segment's payload as captured, with where it lies in the direction's byte stream.
struct TcpSegment {
  std::span<const std::uint8_t> payload;
  std::uint32_t sequence = 0;
  std::uint64_t wire_size = 0;  // the payload's length as sent; larger than payload when cut
};

// A unit cut from a direction; the bytes are valid only during the call that hands it over.
// `whole` is false when the capture stored only the unit's first bytes.
struct InterleavedUnit {
  std::uint8_t channel = 0;
  std::span<const std::uint8_t> payload;
  bool whole = true;
};
struct MessageUnit {
  std::span<const std::uint8_t> bytes;  // head and body; of a cut message, what is stored whole
  bool whole = true;
};
// Units of the direction may be missing here: the capture did not store where they begin.
struct CaptureGap {};
using StreamUnit = std::variant<InterleavedUnit, MessageUnit, CaptureGap>;

struct ReassemblyCounts {
  std::uint64_t discarded_bytes = 0;      // bytes without a marker, or of abandoned units
  std::uint64_t oversized_messages = 0;   // bodies beyond the body limit
  std::uint64_t refused_flows = 0;        // segments of directions not followed for lack of room
  std::uint64_t retransmitted_bytes = 0;  // bytes that were taken already
  std::uint64_t cut_units = 0;            // units handed over with their stored first bytes only
};

inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::uint64_t kMaxBodyBytes = 16'777'216;
inline constexpr std::size_t kMaxTrackedFlows = 4'096;

// Where the units of one feed go: a callable borrowed for that call only. Unlike std::function
// it never allocates, whatever the callable captures, so a segment costs no allocation.
class UnitSink {
 public:
  template <typename Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, UnitSink> &&
             std::is_invocable_v<Callable&, const StreamUnit&>)
  UnitSink(Callable&& callable)
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* target, const StreamUnit& unit) {
          (*static_cast<std::remove_reference_t<Callable>*>(target))(unit);
        }) {}

  void operator()(const StreamUnit& unit) const { call_(callable_, unit); }

 private:
  void* callable_;
  void (*call_)(void*, const StreamUnit&);
};

class TcpReassembly {
 public:
  // Places one segment in its direction and hands every unit it completes to `sink`, in
  // order. `known` is whether RTSP was seen on this connection before.
  void feed(const TcpFlow& flow, const TcpSegment& segment, bool known, const UnitSink& sink);

  // Bytes still waiting in all directions; they are dropped when the capture ends.
  std::uint64_t pending_bytes() const;
  const ReassemblyCounts& counts() const { return counts_; }

 private:
  // Where the blank line that ends the head at the front of `bytes` may still be: none
  // starts before `from`; `found` is the earliest one at or after it, once seen.
  // `total` caches the length of a message whose body is still awaited.
  struct HeadSearch {
    std::size_t from = 0;
    std::optional<std::size_t> found_start;
    std::size_t found_end = 0;  // the position after the blank line
    std::optional<std::size_t> total_start;
    std::uint64_t total = 0;

    // Positions after the first `used` bytes are gone.
    void shift(std::size_t used);
  };
  struct Direction {
    std::vector<std::uint8_t> bytes;             // not yet cut into units
    std::optional<std::uint32_t> next_sequence;  // of the byte after the last one taken
    HeadSearch head;                             // for the message at the front of bytes
    bool unit_waiting = false;                   // bytes begin a unit that awaits more data
    bool rtsp = false;                           // the connection carried RTSP: always followed
    std::uint64_t skip = 0;                      // bytes still to pass: the rest of a unit handed over cut
    bool out_of_step = false;                    // the next unit is taken only at a segment's start
  };
  // The payload bytes of a segment that the direction has not taken yet: those stored, and
  // how many were sent (more when the capture cut the segment).
  struct NewBytes {
    std::span<const std::uint8_t> stored;
    std::uint64_t sent = 0;
    bool missed_before = false;  // the capture lacks bytes of the direction before these
  };
  struct Cut {
    std::size_t used = 0;
    bool unit_waiting = false;
  };

  // Cuts units from the front of `bytes`.
  Cut cut_units(std::span<const std::uint8_t> bytes, bool known, HeadSearch& head, const UnitSink& sink);
  std::optional<std::size_t> message_head_end(std::string_view text, std::size_t start, HeadSearch& head) const;
  // The payload bytes the direction has not taken yet; updates its sequence position.
  NewBytes new_bytes(Direction& direction, const TcpSegment& segment);
  // Passes over the rest of a unit handed over cut; false when nothing of the segment is left.
  static bool pass_skipped(Direction& direction, NewBytes& fresh);
  // Takes what a direction out of step stores: only a segment that begins with a unit.
  bool back_in_step(Direction& direction, const NewBytes& fresh, bool known);
  void cut_stored(Direction& direction, std::span<const std::uint8_t> stored, bool known, const UnitSink& sink);
  // The segment ended `missing` bytes before its sent end: hands over the unit in progress as
  // far as it is stored, and passes over its rest or leaves the direction out of step.
  void end_cut_segment(Direction& direction, std::uint64_t missing, const UnitSink& sink);
  // The length of the unit at the front of the direction's bytes, when its stored start tells it.
  std::optional<std::uint64_t> front_unit_length(const Direction& direction) const;
  void drop_pending(Direction& direction);
  // Makes room for one more direction if any holds nothing of RTSP; false when none does.
  bool make_room();

  std::unordered_map<TcpFlow, Direction, TcpFlowHash> directions_;
  ReassemblyCounts counts_;
  // Room is looked for again only after this many refusals, so a table full of RTSP
  // directions does not cost a walk over it for every new connection.
  std::size_t refusals_before_next_search_ = 0;
};

}  // namespace korvane::backend::replay
