/*
 * Assembles captures from the inside out: a payload goes into udp or tcp, then ipv4, ethernet and
 * at last a pcap record or pcapng block, joined with operator+ behind a file or section header.
 * Writer handles the byte order, which is the caller's choice for the file formats and big-endian
 * for frames. Some lengths and header bytes can be overridden to make malformed input; checksums
 * are left at 0.
 */
#pragma once
// Builders of small capture files and frames for the tests.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::pcap::testing {

using ByteVec = std::vector<std::uint8_t>;

// Taking the left side by value lets a chain such as header + record + record grow one vector
// instead of copying it at each step.
inline ByteVec operator+(ByteVec a, const ByteVec& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline ByteVec text_bytes(std::string_view text) { return ByteVec(text.begin(), text.end()); }

// Writes fixed-width fields in one byte order.
class Writer {
 public:
  explicit Writer(bool big_endian) : big_(big_endian) {}
  Writer& u8(std::uint8_t v) { out_.push_back(v); return *this; }
  Writer& u16(std::uint16_t v) { return field(v, 2); }
  Writer& u32(std::uint32_t v) { return field(v, 4); }
  Writer& bytes(const ByteVec& b) { out_.insert(out_.end(), b.begin(), b.end()); return *this; }
  // Pads to a multiple of four counted from the start of the writer, not of the last field.
  Writer& pad4() { while (out_.size() % 4 != 0) out_.push_back(0); return *this; }
  // Moves the bytes out, so the writer is finished after this call.
  ByteVec take() { return std::move(out_); }

 private:
  Writer& field(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      // For 0x1234 in two bytes the big-endian shifts are 8 then 0, giving 12 34; little-endian
      // they are 0 then 8, giving 34 12.
      const int shift = big_ ? 8 * (width - 1 - i) : 8 * i;
      out_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return *this;
  }
  bool big_;
  ByteVec out_;
};

// ---- classic pcap

inline ByteVec pcap_header(bool big_endian = false, bool nanosecond = false, std::uint32_t link = 1) {
  return Writer(big_endian).u32(nanosecond ? 0xA1B23C4D : 0xA1B2C3D4).u16(2).u16(4).u32(0).u32(0)
      .u32(262144).u32(link).take();
}

inline ByteVec pcap_record(const ByteVec& data, std::uint32_t ts_sec = 0, std::uint32_t fraction = 0,
                           bool big_endian = false) {
  return Writer(big_endian).u32(ts_sec).u32(fraction).u32(static_cast<std::uint32_t>(data.size()))
      .u32(static_cast<std::uint32_t>(data.size())).bytes(data).take();
}

// ---- pcapng

inline ByteVec pcapng_block(std::uint32_t type, ByteVec body, bool big_endian = false) {
  while (body.size() % 4 != 0) body.push_back(0);
  // Counts the 12 bytes of framing and the padding: a 5-byte body becomes 8 and the total 20.
  const auto total = static_cast<std::uint32_t>(12 + body.size());
  return Writer(big_endian).u32(type).u32(total).bytes(body).u32(total).take();
}

inline ByteVec shb(bool big_endian = false) {
  return pcapng_block(0x0A0D0D0A,
                      Writer(big_endian).u32(0x1A2B3C4D).u16(1).u16(0).u32(0xFFFFFFFF).u32(0xFFFFFFFF).take(),
                      big_endian);
}

inline ByteVec idb_body(std::uint16_t link = 1, std::uint32_t snaplen = 0, const ByteVec& options = {},
                        bool big_endian = false) {
  return Writer(big_endian).u16(link).u16(0).u32(snaplen).bytes(options).take();
}

inline ByteVec idb(std::uint16_t link = 1, std::uint32_t snaplen = 0, const ByteVec& options = {},
                   bool big_endian = false) {
  return pcapng_block(1, idb_body(link, snaplen, options, big_endian), big_endian);
}

// The stated length is 1 though four bytes follow, since padding is not counted in an option's
// length.
inline ByteVec tsresol_option(std::uint8_t value, bool big_endian = false) {
  return Writer(big_endian).u16(9).u16(1).u8(value).u8(0).u8(0).u8(0).take();
}

inline ByteVec epb_body(std::uint32_t interface, std::uint64_t count, const ByteVec& data,
                        bool big_endian = false) {
  // The count is split with its upper half first, whatever the byte order within each half.
  return Writer(big_endian).u32(interface).u32(static_cast<std::uint32_t>(count >> 32))
      .u32(static_cast<std::uint32_t>(count)).u32(static_cast<std::uint32_t>(data.size()))
      .u32(static_cast<std::uint32_t>(data.size())).bytes(data).pad4().take();
}

inline ByteVec epb(std::uint32_t interface, std::uint64_t count, const ByteVec& data,
                   bool big_endian = false) {
  return pcapng_block(6, epb_body(interface, count, data, big_endian), big_endian);
}

// The original length is written as given and may disagree with the data size, which tests of the
// snaplen rule need.
inline ByteVec spb(const ByteVec& data, std::uint32_t original, bool big_endian = false) {
  return pcapng_block(3, Writer(big_endian).u32(original).bytes(data).take(), big_endian);
}

// ---- frames (network byte order)

inline ByteVec be16(std::uint16_t v) { return Writer(true).u16(v).take(); }

// A length_field of 0 or more is written as it is; -1 stands for 8 header bytes plus the payload.
inline ByteVec udp(std::uint16_t sport, std::uint16_t dport, const ByteVec& payload,
                   int length_field = -1) {
  const auto length = static_cast<std::uint16_t>(length_field >= 0 ? length_field : 8 + payload.size());
  return Writer(true).u16(sport).u16(dport).u16(length).u16(0).bytes(payload).take();
}

// The offset byte is not derived from the options: four bytes of options need 0x60 to be seen as
// header, or they count as payload.
inline ByteVec tcp(std::uint16_t sport, std::uint16_t dport, const ByteVec& payload,
                   std::uint8_t offset_byte = 0x50, const ByteVec& options = {}) {
  return Writer(true).u16(sport).u16(dport).u32(1).u32(2).u8(offset_byte).u8(0x18).u16(1024)
      .u16(0).u16(0).bytes(options).bytes(payload).take();
}

struct Ipv4Options {
  // Must be raised by hand along with header_options: 0x46 for four bytes.
  std::uint8_t version_ihl = 0x45;
  std::uint16_t fragment = 0;
  int total_length = -1;  // -1: the real length
  ByteVec header_options;
};

inline ByteVec ipv4(std::uint8_t protocol, const ByteVec& body, const Ipv4Options& o = {}) {
  const auto total = static_cast<std::uint16_t>(
      o.total_length >= 0 ? o.total_length : 20 + o.header_options.size() + body.size());
  return Writer(true).u8(o.version_ihl).u8(0).u16(total).u16(0x1234).u16(o.fragment).u8(64)
      .u8(protocol).u16(0).u8(192).u8(168).u8(0).u8(10).u8(192).u8(168).u8(0).u8(20)
      .bytes(o.header_options).bytes(body).take();
}

inline ByteVec ethernet(std::uint16_t ether_type, const ByteVec& body,
                        std::initializer_list<std::uint16_t> tags = {}) {
  Writer w(true);
  for (int i = 0; i < 12; ++i) w.u8(static_cast<std::uint8_t>(i));
  for (std::uint16_t tpid : tags) w.u16(tpid).u16(0x0064);
  return w.u16(ether_type).bytes(body).take();
}

// The length field covers the two protocol bytes as well as the body, hence the + 2.
inline ByteVec pppoe(const ByteVec& body, std::uint8_t version_type = 0x11, std::uint8_t code = 0,
                     std::uint16_t ppp_protocol = 0x0021) {
  return Writer(true).u8(version_type).u8(code).u16(0x0042)
      .u16(static_cast<std::uint16_t>(body.size() + 2)).u16(ppp_protocol).bytes(body).take();
}

inline ByteVec udp_frame(const ByteVec& payload, std::uint16_t sport = 5004, std::uint16_t dport = 6000) {
  return ethernet(0x0800, ipv4(17, udp(sport, dport, payload)));
}

}  // namespace korvane::pcap::testing
