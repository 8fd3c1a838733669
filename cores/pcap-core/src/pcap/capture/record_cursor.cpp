/*
 * Picks a walker from the first four bytes of a capture and then forwards each call to it through
 * std::visit, adding only a packet count of its own.
 */
#include "pcap/capture/record_cursor.hpp"

namespace korvane::pcap::capture {

CaptureResult<RecordCursor> RecordCursor::open(Bytes file) {
  if (file.size() < 4) return malformed("capture file is too short");
  const std::uint8_t* m = file.data();
  if (m[0] == 'G' && m[1] == 'M' && m[2] == 'B' && m[3] == 'U') {
    return unsupported("unsupported capture file format: Microsoft Network Monitor");
  }
  // These bytes read the same in either direction, so the test works before the byte order is
  // known.
  if (m[0] == 0x0A && m[1] == 0x0D && m[2] == 0x0D && m[3] == 0x0A) {
    return RecordCursor(CaptureFormat::Pcapng, PcapngWalker(file));
  }
  // Whatever is left is taken as classic pcap, and an unknown magic is refused there.
  auto walker = record::PcapWalker::open(file);
  if (!walker) return walker.error();
  return RecordCursor(CaptureFormat::Pcap, *walker);
}

CaptureResult<std::optional<RecordView>> RecordCursor::next() {
  auto next = std::visit([](auto& walker) { return walker.next(); }, walker_);
  if (next && *next) ++packet_count_;
  return next;
}

std::uint64_t RecordCursor::offset() const {
  return std::visit([](const auto& walker) { return walker.offset(); }, walker_);
}

void RecordCursor::continue_in(Bytes bytes) {
  std::visit([bytes](auto& walker) { walker.continue_in(bytes); }, walker_);
}

}  // namespace korvane::pcap::capture
