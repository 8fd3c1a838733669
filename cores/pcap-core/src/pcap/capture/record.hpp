#pragma once
// Classic libpcap files: the 24-byte file header and the 16-byte record headers.
#include <cstdint>
#include <optional>
#include <vector>

#include "pcap/capture/byte_order.hpp"
#include "pcap/capture/capture_error.hpp"
#include "pcap/capture/capture_record.hpp"

namespace korvane::pcap::record {

inline constexpr std::uint64_t kGlobalHeaderSize = 24;
inline constexpr std::uint64_t kRecordHeaderSize = 16;

struct PcapHeader {
  ByteOrder byte_order = ByteOrder::Unknown;
  bool nanosecond = false;
  std::uint32_t link_type = 0;
};

// Reads the file header from the first 24 bytes (the caller makes sure they are there).
CaptureResult<PcapHeader> read_global_header(Bytes bytes);

// The record starting at `offset`, or none when its header or data is not all within `bytes`.
std::optional<RecordView> complete_record_at(Bytes bytes, std::uint64_t offset,
                                             const PcapHeader& header);

// Walks the records of a whole pcap file held in memory, without copying them.
class PcapWalker {
 public:
  static CaptureResult<PcapWalker> open(Bytes file);

  // The next record, none at the clean end of the file.
  CaptureResult<std::optional<RecordView>> next();
  std::uint64_t offset() const { return offset_; }
  // Walks on in `bytes`, which hold the file from the current offset on.
  void continue_in(Bytes bytes) {
    file_ = bytes;
    offset_ = 0;
  }

 private:
  PcapWalker(Bytes file, PcapHeader header) : file_(file), header_(header) {}

  Bytes file_;
  PcapHeader header_;
  std::uint64_t offset_ = kGlobalHeaderSize;
};

// All records of a pcap file, copied out; any failure discards them all.
CaptureResult<std::vector<CaptureRecord>> parse_pcap(Bytes file);

}  // namespace korvane::pcap::record

namespace korvane::pcap {

// Reads classic pcap fed in pieces (a pipe, a socket, a file read in chunks). It buffers
// only what has not yet formed a complete record.
class PcapStreamReader {
 public:
  // The records completed by these bytes, possibly none.
  CaptureResult<std::vector<CaptureRecord>> push(Bytes bytes);

  // Once the stream has ended: fails when it ended inside the file header or inside a record.
  std::optional<CaptureError> finish() const;

 private:
  std::vector<std::uint8_t> buffer_;
  record::PcapHeader header_;
};

}  // namespace korvane::pcap
