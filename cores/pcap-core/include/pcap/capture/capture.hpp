#pragma once
// Reading a pcap or pcapng capture down to its TCP and UDP payloads.
//
// Two forms:
// - parse_capture: the whole result as a list of packets that own their payloads. Memory grows
//   with the capture, so it suits small inputs (tests, a single pasted capture).
// - visit_packets / visit_capture_file: each decoded packet is handed to a visitor while the
//   file is walked, its payload pointing into the file's bytes for the duration of the call.
//   visit_capture_file reads through a memory map and keeps only a window of the file
//   resident, so memory does not grow with the file. A failure ends the walk with the error;
//   the packets already visited belong to a file that was refused and must be discarded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "pcap/capture/capture_error.hpp"
#include "pcap/capture/capture_record.hpp"
#include "pcap/format/capture_packet.hpp"

namespace korvane::pcap {

struct ParsedCapture {
  std::vector<CapturePacket> packets;  // the decodable packets, in file order
  std::uint64_t packet_count = 0;      // every packet record of the file, decodable or not
  CaptureFormat format = CaptureFormat::Pcap;
};

struct CaptureSummary {
  std::uint64_t packet_count = 0;
  CaptureFormat format = CaptureFormat::Pcap;
};

using PacketVisitor = std::function<void(const PacketView&)>;

// Follows a walk from outside: how far it got, also when it fails, and a flag that ends it.
struct WalkControl {
  const std::atomic<bool>* stop = nullptr;  // once set, the walk ends with kWalkStopped
  std::uint64_t records = 0;                // packet records read so far, decodable or not
};

inline constexpr const char* kWalkStopped = "the capture walk was stopped";

}  // namespace korvane::pcap

namespace korvane::pcap::capture {

struct CaptureRecords {
  std::vector<CaptureRecord> records;
  std::uint64_t packet_count = 0;
  CaptureFormat format = CaptureFormat::Pcap;
};

// The raw packet records of the file, copied out.
CaptureResult<CaptureRecords> read_records(Bytes file);

// The decodable packets of the file; a failure gives the error's message text only.
Result<ParsedCapture> parse_capture(Bytes file);

// Walks the file in order and hands every decodable packet to `visitor`.
Result<CaptureSummary> visit_packets(Bytes file, const PacketVisitor& visitor, WalkControl* control = nullptr);

// The same over a file on disk, read through a memory map. A file that cannot be opened fails
// with "failed to read {path}: {system error text}".
Result<CaptureSummary> visit_capture_file(const std::string& path, const PacketVisitor& visitor,
                                          WalkControl* control = nullptr);

}  // namespace korvane::pcap::capture
