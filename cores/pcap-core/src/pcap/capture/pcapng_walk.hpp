#pragma once
// Walks the blocks of a pcapng file, section by section, yielding its packet records.
#include <cstdint>
#include <optional>
#include <vector>

#include "pcap/capture/byte_order.hpp"
#include "pcap/capture/capture_error.hpp"
#include "pcap/capture/capture_record.hpp"
#include "pcap/capture/pcapng_section.hpp"

namespace korvane::pcap {

class PcapngWalker {
 public:
  explicit PcapngWalker(Bytes file) : file_(file) {}

  // The next Simple or Enhanced Packet Block's record, none at the end of the file.
  CaptureResult<std::optional<RecordView>> next();
  std::uint64_t offset() const { return offset_; }
  // Walks on in `bytes`, which hold the file from the current offset on.
  void continue_in(Bytes bytes) {
    file_ = bytes;
    offset_ = 0;
  }

 private:
  Bytes file_;
  std::uint64_t offset_ = 0;
  ByteOrder order_ = ByteOrder::Unknown;
  std::vector<PcapngInterface> interfaces_;  // of the current section only
};

}  // namespace korvane::pcap

namespace korvane::pcap::capture {

struct PcapngRecords {
  std::vector<CaptureRecord> records;
  std::uint64_t packet_count = 0;
};

// All records of a pcapng file, copied out; any failure discards them all.
CaptureResult<PcapngRecords> parse_pcapng(Bytes file);

}  // namespace korvane::pcap::capture
