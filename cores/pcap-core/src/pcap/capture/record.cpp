/*
 * Parses classic pcap in two ways over the same two helpers, one for the file header and one for a
 * single record. PcapWalker expects the whole file and treats an incomplete record as an error,
 * while PcapStreamReader keeps an incomplete record in its buffer and waits for more bytes. Either
 * way the header comes first, because its byte order and time stamp unit govern how each record is
 * read.
 */
#include "pcap/capture/record.hpp"

#include <algorithm>

namespace korvane::pcap {
namespace {

constexpr char kShortHeader[] = "pcap stream is shorter than global header";
constexpr char kTruncated[] = "pcap packet record is truncated";

}  // namespace
}  // namespace korvane::pcap

namespace korvane::pcap::record {

CaptureResult<PcapHeader> read_global_header(Bytes bytes) {
  const std::uint8_t* m = bytes.data();
  PcapHeader header;
  // The magic is compared byte by byte, since its layout in the file is what reveals the byte
  // order of the other fields.
  if (m[0] == 0xD4 && m[1] == 0xC3 && m[2] == 0xB2 && m[3] == 0xA1) {
    header.byte_order = ByteOrder::Little;
  } else if (m[0] == 0x4D && m[1] == 0x3C && m[2] == 0xB2 && m[3] == 0xA1) {
    header.byte_order = ByteOrder::Little;
    header.nanosecond = true;
  } else if (m[0] == 0xA1 && m[1] == 0xB2 && m[2] == 0xC3 && m[3] == 0xD4) {
    header.byte_order = ByteOrder::Big;
  } else if (m[0] == 0xA1 && m[1] == 0xB2 && m[2] == 0x3C && m[3] == 0x4D) {
    header.byte_order = ByteOrder::Big;
    header.nanosecond = true;
  } else {
    return unsupported("unsupported pcap magic");
  }
  header.link_type = read_u32(bytes, 20, header.byte_order);
  return header;
}

std::optional<RecordView> complete_record_at(Bytes bytes, std::uint64_t offset,
                                             const PcapHeader& header) {
  // 64-bit sums: a captured length near 2^32 must not wrap back inside the buffer.
  const std::uint64_t size = bytes.size();
  // The offset is tested first, as size - offset is unsigned and would wrap for an offset past the
  // end.
  if (offset > size || size - offset < kRecordHeaderSize) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(offset);
  const std::uint64_t captured = read_u32(bytes, at + 8, header.byte_order);
  if (size - offset - kRecordHeaderSize < captured) return std::nullopt;

  RecordView view;
  view.data = bytes.subspan(at + kRecordHeaderSize, static_cast<std::size_t>(captured));
  view.ts_sec = read_u32(bytes, at, header.byte_order);
  const std::uint32_t fraction = read_u32(bytes, at + 4, header.byte_order);
  // Whole microseconds are kept: 1,999 nanoseconds become 1.
  view.ts_usec = header.nanosecond ? fraction / 1000 : fraction;
  view.link_type = header.link_type;
  view.orig_len = read_u32(bytes, at + 12, header.byte_order);
  return view;
}

CaptureResult<PcapWalker> PcapWalker::open(Bytes file) {
  if (file.size() < kGlobalHeaderSize) {
    return malformed(kShortHeader);
  }
  auto header = read_global_header(file);
  if (!header) return header.error();
  return PcapWalker(file, *header);
}

CaptureResult<std::optional<RecordView>> PcapWalker::next() {
  // Only an offset exactly at the end counts as a finished file; even one stray byte after the
  // last record is reported as truncation.
  if (offset_ == file_.size()) return std::optional<RecordView>();
  auto view = complete_record_at(file_, offset_, header_);
  if (!view) return malformed(kTruncated);
  offset_ += kRecordHeaderSize + view->data.size();
  return view;
}

CaptureResult<std::vector<CaptureRecord>> parse_pcap(Bytes file) {
  auto walker = PcapWalker::open(file);
  if (!walker) return walker.error();
  std::vector<CaptureRecord> records;
  for (;;) {
    auto next = walker->next();
    if (!next) return next.error();
    if (!*next) return records;
    records.push_back(CaptureRecord::copy_of(**next));
  }
}

}  // namespace korvane::pcap::record

namespace korvane::pcap {

CaptureResult<std::vector<CaptureRecord>> PcapStreamReader::push(Bytes bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  std::vector<CaptureRecord> records;
  std::uint64_t consumed = 0;
  // The header is read once. Until 24 bytes have gathered they stay buffered, and after a refused
  // magic the order stays Unknown, so a later push fails again.
  if (header_.byte_order == ByteOrder::Unknown) {
    if (buffer_.size() < record::kGlobalHeaderSize) return records;
    auto header = record::read_global_header(buffer_);
    if (!header) return header.error();
    header_ = *header;
    consumed = record::kGlobalHeaderSize;
  }
  while (auto view = record::complete_record_at(buffer_, consumed, header_)) {
    // Copied, because the view points into buffer_, whose front is erased below.
    records.push_back(CaptureRecord::copy_of(*view));
    consumed += record::kRecordHeaderSize + view->data.size();
  }
  // Erasing once, after the loop, keeps consumed valid as an offset: of 60 bytes holding the file
  // header and a record with 10 data bytes, 24 + 26 = 50 go and 10 wait for the next push.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
  return records;
}

std::optional<CaptureError> PcapStreamReader::finish() const {
  if (header_.byte_order == ByteOrder::Unknown) {
    return malformed(kShortHeader);
  }
  if (!buffer_.empty()) return malformed(kTruncated);
  return std::nullopt;
}

}  // namespace korvane::pcap
