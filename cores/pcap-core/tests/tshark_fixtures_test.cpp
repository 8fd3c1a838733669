// Real and crafted capture files, read the way tshark reads them (tshark_expected.tsv is
// written by fixtures/make_fixtures.py).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pcap/capture/capture.hpp"

namespace korvane::pcap {
namespace {

// KORVANE_TEST_DIR has to come from the build as a string. The slash at the end lets file names be
// appended directly.
const std::string kFixtures = std::string(KORVANE_TEST_DIR) + "/tests/fixtures/";

struct Expected {
  std::uint64_t count = 0;
  std::vector<std::string> packets;  // one line per packet, in file order
};

// Empty fields between two tabs are kept, but a tab at the very end adds none. The callers go by
// the number of fields, so this decides which lines they accept.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// Lines are told apart by their second field and their number of fields, and others are passed
// over. A file's lines may come in any order, as its entry is made on first use. If the table
// cannot be opened, the map is empty.
std::map<std::string, Expected> read_expected() {
  std::map<std::string, Expected> files;
  std::ifstream in(kFixtures + "tshark_expected.tsv");
  for (std::string line; std::getline(in, line);) {
    auto fields = split_tabs(line);
    if (fields.size() == 3 && fields[1] == "count") {
      files[fields[0]].count = std::stoull(fields[2]);
    } else if (fields.size() == 9 && fields[1] == "packet") {
      // Drops the file name, the word "packet" and the tab after each, which leaves the seven
      // fields that describe() writes. With a six-letter name the rest starts at 6 + 1 + 6 + 1 =
      // 14.
      files[fields[0]].packets.push_back(line.substr(fields[0].size() + 1 + fields[1].size() + 1));
    }
  }
  return files;
}

std::string dotted(const Ipv4Address& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
         std::to_string(a[3]);
}

// Has to match the table byte for byte: transport, time, source address and port, destination
// address and port, then the payload, with tabs between them. A change in the order or in the
// letter case of the hex digits needs the same change in the table.
std::string describe(const PacketView& p) {
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : p.payload) {
    // High half first, so 0x1F becomes "1f".
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return std::string(p.transport == TransportKind::Tcp ? "tcp" : "udp") + "\t" +
         std::to_string(p.timestamp_us) + "\t" + dotted(p.src_ip) + "\t" + std::to_string(p.src_port) +
         "\t" + dotted(p.dst_ip) + "\t" + std::to_string(p.dst_port) + "\t" + hex;
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  // Binary mode and a stream buffer iterator take every byte as it is, white space included. A
  // file that cannot be opened gives an empty vector, which the parse check then reports.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(TsharkFixtures, EveryFileReadsAsTsharkReadsIt) {
  const auto expected = read_expected();
  // Without this an unreadable table would leave nothing to loop over and the test would pass.
  // Adding or removing a fixture means changing the number.
  ASSERT_EQ(expected.size(), 9u);
  for (const auto& [name, want] : expected) {
    SCOPED_TRACE(name);
    // The format is expected from the name's ending, while the parser has to find it from the
    // contents.
    const CaptureFormat format =
        name.ends_with(".pcapng") ? CaptureFormat::Pcapng : CaptureFormat::Pcap;

    const auto bytes = read_file(kFixtures + name);
    auto parsed = capture::parse_capture(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error_text();
    EXPECT_EQ(parsed->packet_count, want.count);
    EXPECT_EQ(parsed->format, format);
    std::vector<std::string> from_list;
    for (const auto& p : parsed->packets) {
      // Wraps each stored packet in a view, so that both ways of reading go through the same
      // describe().
      from_list.push_back(describe(PacketView{p.payload, p.timestamp_us, p.src_ip, p.dst_ip,
                                              p.src_port, p.dst_port, p.transport}));
    }
    // Compares whole lists, so the order of the packets counts as well as their contents.
    EXPECT_EQ(from_list, want.packets);

    std::vector<std::string> from_map;
    // The second way reads the file from disk and hands out packets one by one. Each is turned
    // into text inside the callback, so no view has to outlive its call.
    auto summary = capture::visit_capture_file(
        kFixtures + name, [&](const PacketView& p) { from_map.push_back(describe(p)); });
    ASSERT_TRUE(summary.ok()) << summary.error_text();
    EXPECT_EQ(summary->packet_count, want.count);
    EXPECT_EQ(summary->format, format);
    EXPECT_EQ(from_map, want.packets);
  }
}

}  // namespace
}  // namespace korvane::pcap
