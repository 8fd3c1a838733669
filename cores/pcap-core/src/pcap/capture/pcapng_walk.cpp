/*
 * Steps through the blocks of a file and hands back one packet record per call of next(). A
 * section header sets the byte order and empties the interface list, interface blocks fill it, and
 * packet blocks are parsed against both, so blocks must be taken in file order. parse_pcapng
 * drives the walker to the end and copies each record.
 */
#include "pcap/capture/pcapng_walk.hpp"

#include "pcap/capture/pcapng_frame.hpp"
#include "pcap/capture/pcapng_packet.hpp"

namespace korvane::pcap {
namespace {

constexpr std::uint32_t kInterfaceDescription = 1;
constexpr std::uint32_t kSimplePacket = 3;
constexpr std::uint32_t kEnhancedPacket = 6;

}  // namespace

CaptureResult<std::optional<RecordView>> PcapngWalker::next() {
  while (offset_ < file_.size()) {
    auto block = pcapng_frame::read_block(file_, offset_, order_);
    if (!block) return block.error();
    // Moving on before the type is looked at lets blocks of other types be skipped without further
    // work.
    offset_ += block->total_length;

    if (block->is_section_header) {
      order_ = block->byte_order;
      interfaces_.clear();
    } else if (block->type == kInterfaceDescription) {
      auto interface = pcapng_section::parse_interface(order_, block->body);
      if (!interface) return interface.error();
      // The position in this list is the interface id that enhanced packets refer to.
      interfaces_.push_back(*interface);
    } else if (block->type == kSimplePacket) {
      auto record = pcapng_packet::parse_simple_packet(order_, block->body, interfaces_);
      if (!record) return record.error();
      return std::optional<RecordView>(*record);
    } else if (block->type == kEnhancedPacket) {
      auto record = pcapng_packet::parse_enhanced_packet(order_, block->body, interfaces_);
      if (!record) return record.error();
      return std::optional<RecordView>(*record);
    }
  }
  return std::optional<RecordView>();
}

}  // namespace korvane::pcap

namespace korvane::pcap::capture {

CaptureResult<PcapngRecords> parse_pcapng(Bytes file) {
  PcapngWalker walker(file);
  PcapngRecords result;
  for (;;) {
    auto next = walker.next();
    if (!next) return next.error();
    if (!*next) return result;
    result.records.push_back(CaptureRecord::copy_of(**next));
    ++result.packet_count;
  }
}

}  // namespace korvane::pcap::capture
