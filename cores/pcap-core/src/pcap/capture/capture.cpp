#include "pcap/capture/capture.hpp"

#include "pcap/capture/file_window.hpp"
#include "pcap/capture/record_cursor.hpp"
#include "pcap/format/decode.hpp"

namespace korvane::pcap::capture {
namespace {

// A window with less than this left unwalked reads on before the next record, so that records
// seldom straddle its end.
constexpr std::size_t kReadOnMargin = 256u << 10;

bool stopped(const WalkControl* control) {
  return control && control->stop && control->stop->load(std::memory_order_relaxed);
}

// Walks every record of the bytes `cursor` walks. `read_on(cursor, failed)` lets a source that
// reads the file piece by piece move on before a record (`failed` false) or after a record that
// failed (`failed` true); it returns whether it did, so that the record is tried again.
template <typename ReadOn>
Result<CaptureSummary> walk(RecordCursor& cursor, const PacketVisitor& visitor, WalkControl* control, ReadOn read_on) {
  for (;;) {
    if (stopped(control)) return fail(kWalkStopped);
    if (auto moved = read_on(cursor, false); !moved.ok()) return fail(moved.error_text());
    auto record = cursor.next();
    if (control) control->records = cursor.packet_count();
    if (!record) {
      auto moved = read_on(cursor, true);
      if (!moved.ok()) return fail(moved.error_text());
      if (*moved) continue;
      return fail(record.error_text());
    }
    if (!*record) break;
    if (auto packet = format::decode_packet(**record)) visitor(*packet);
  }
  return CaptureSummary{cursor.packet_count(), cursor.format()};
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
  auto cursor = RecordCursor::open(file);
  if (!cursor) return fail(cursor.error_text());
  return walk(*cursor, visitor, control, [](const RecordCursor&, bool) -> Result<bool> { return false; });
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
  auto window = FileWindow::open(path);
  if (!window) return window.error();
  auto cursor = RecordCursor::open(window->bytes());
  if (!cursor) return fail(cursor.error_text());
  return walk(*cursor, visitor, control, [&](RecordCursor& walking, bool failed) -> Result<bool> {
    // A failed record may only look cut short because the window ends inside it.
    const auto walked = static_cast<std::size_t>(walking.offset());
    if (!failed && window->bytes().size() - walked >= kReadOnMargin) return false;
    auto moved = window->advance(walked);
    if (moved.ok() && *moved) walking.continue_in(window->bytes());
    return moved;
  });
}

}  // namespace korvane::pcap::capture
