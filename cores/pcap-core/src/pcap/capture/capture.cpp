#include "pcap/capture/capture.hpp"

#include "pcap/capture/mapped_file.hpp"
#include "pcap/capture/record_cursor.hpp"
#include "pcap/format/decode.hpp"

namespace korvane::pcap::capture {
namespace {

// How much of a mapped file is walked between two hand-backs of the pages behind.
constexpr std::uint64_t kReleaseStep = 8u << 20;

// Walks every record; `after_record` sees the cursor once the record's packet was visited.
template <typename AfterRecord>
Result<CaptureSummary> walk(Bytes file, const PacketVisitor& visitor, WalkControl* control, AfterRecord after_record) {
  auto cursor = RecordCursor::open(file);
  if (!cursor) return fail(cursor.error_text());
  for (;;) {
    if (control && control->stop && control->stop->load(std::memory_order_relaxed)) return fail(kWalkStopped);
    auto record = cursor->next();
    if (control) control->records = cursor->packet_count();
    if (!record) return fail(record.error_text());
    if (!*record) break;
    if (auto packet = format::decode_packet(**record)) visitor(*packet);
    after_record(*cursor);
  }
  return CaptureSummary{cursor->packet_count(), cursor->format()};
}

}  // namespace

CaptureResult<CaptureRecords> read_records(Bytes file) {
  auto cursor = RecordCursor::open(file);
  if (!cursor) return cursor.error();
  CaptureRecords result;
  for (;;) {
    auto record = cursor->next();
    if (!record) return record.error();
    if (!*record) break;
    result.records.push_back(CaptureRecord::copy_of(**record));
  }
  result.packet_count = cursor->packet_count();
  result.format = cursor->format();
  return result;
}

Result<CaptureSummary> visit_packets(Bytes file, const PacketVisitor& visitor, WalkControl* control) {
  return walk(file, visitor, control, [](const RecordCursor&) {});
}

Result<ParsedCapture> parse_capture(Bytes file) {
  ParsedCapture parsed;
  auto summary = visit_packets(file, [&parsed](const PacketView& packet) {
    parsed.packets.push_back(packet.to_owned());
  });
  if (!summary) return summary.error();
  parsed.packet_count = summary->packet_count;
  parsed.format = summary->format;
  return parsed;
}

Result<CaptureSummary> visit_capture_file(const std::string& path, const PacketVisitor& visitor,
                                          WalkControl* control) {
  auto mapped = MappedFile::open(path);
  if (!mapped) return mapped.error();
  // The walk keeps one step behind it resident and the next step loaded ahead.
  mapped->load_ahead(0, kReleaseStep);
  std::uint64_t next_release = kReleaseStep;
  return walk(mapped->bytes(), visitor, control, [&](const RecordCursor& cursor) {
    if (cursor.offset() >= next_release) {
      mapped->release_before(cursor.offset());
      mapped->load_ahead(cursor.offset(), kReleaseStep);
      next_release = cursor.offset() + kReleaseStep;
    }
  });
}

}  // namespace korvane::pcap::capture
