#pragma once
// Recognises the format of a capture file held in memory and steps through its packet
// records one at a time, without copying them.
#include <cstdint>
#include <optional>
#include <variant>

#include "pcap/capture/capture_error.hpp"
#include "pcap/capture/capture_record.hpp"
#include "pcap/capture/pcapng_walk.hpp"
#include "pcap/capture/record.hpp"

namespace korvane::pcap::capture {

class RecordCursor {
 public:
  static CaptureResult<RecordCursor> open(Bytes file);

  CaptureFormat format() const { return format_; }

  // The next packet record, none at the clean end of the file. A record's data points into
  // the file's bytes.
  CaptureResult<std::optional<RecordView>> next();

  // Packet records read so far, decodable or not.
  std::uint64_t packet_count() const { return packet_count_; }

  // How far into the bytes walked the records already returned reach.
  std::uint64_t offset() const;

  // Walks on in `bytes`, which hold the file from offset() on: a file read piece by piece.
  void continue_in(Bytes bytes);

 private:
  using Walker = std::variant<record::PcapWalker, PcapngWalker>;
  RecordCursor(CaptureFormat format, Walker walker) : format_(format), walker_(std::move(walker)) {}

  CaptureFormat format_;
  Walker walker_;
  std::uint64_t packet_count_ = 0;
};

}  // namespace korvane::pcap::capture
