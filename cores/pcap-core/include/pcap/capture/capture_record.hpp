#pragma once
// One packet record of a capture file before decoding.
#include <cstdint>
#include <vector>

#include "pcap/capture/byte_order.hpp"

namespace korvane::pcap {

enum class CaptureFormat : std::uint8_t { Pcap = 0, Pcapng = 1 };

// "pcap" or "pcapng", the form the replay shows.
const char* format_text(CaptureFormat format);

// A record whose data points into the file's bytes: valid while those bytes are.
struct RecordView {
  Bytes data;
  std::uint32_t ts_sec = 0;
  std::uint32_t ts_usec = 0;
  std::uint32_t link_type = 0;
  std::uint32_t orig_len = 0;
};

// A record that owns a copy of its data.
struct CaptureRecord {
  std::vector<std::uint8_t> data;
  std::uint32_t ts_sec = 0;
  std::uint32_t ts_usec = 0;
  std::uint32_t link_type = 0;
  std::uint32_t orig_len = 0;

  static CaptureRecord copy_of(const RecordView& view);
  RecordView view() const;
};

}  // namespace korvane::pcap
