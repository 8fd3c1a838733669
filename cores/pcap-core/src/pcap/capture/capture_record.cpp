/*
 * Names the capture formats and converts records between the borrowing and the owning form.
 */
#include "pcap/capture/capture_record.hpp"

namespace korvane::pcap {

const char* format_text(CaptureFormat format) {
  return format == CaptureFormat::Pcapng ? "pcapng" : "pcap";
}

CaptureRecord CaptureRecord::copy_of(const RecordView& view) {
  return CaptureRecord{std::vector<std::uint8_t>(view.data.begin(), view.data.end()), view.ts_sec,
                       view.ts_usec, view.link_type, view.orig_len};
}

// The result points into `data`, so it must not outlive this record or a change to that vector.
RecordView CaptureRecord::view() const {
  return RecordView{Bytes(data), ts_sec, ts_usec, link_type, orig_len};
}

}  // namespace korvane::pcap
