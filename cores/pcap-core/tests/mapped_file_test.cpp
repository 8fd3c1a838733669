// Reading captures through a memory map.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "capture_bytes.hpp"
#include "pcap/capture/capture.hpp"
#include "pcap/capture/mapped_file.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::pcap {
namespace {

using namespace testing;

// A file of the given bytes, in a folder of its own.
class TempFile {
 public:
  explicit TempFile(const ByteVec& bytes) {
    // The temporary stream closes with this statement, so all bytes are in the file before
    // anything maps it.
    std::ofstream(path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string path() const { return (folder_ / "capture.pcap").string(); }

 private:
  korvane::testing::TempFolder folder_{"korvane-pcap"};
};

// The reason after the path is the system's own error text, so the expected strings are those of
// Linux.
TEST(MappedFile, UnreadablePathsSayWhy) {
  auto missing = capture::visit_capture_file("/nonexistent/cam.pcap", [](const PacketView&) {});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error_text(), "failed to read /nonexistent/cam.pcap: No such file or directory");

  // /tmp stands for a directory that exists on the test machine; a missing one would give the
  // other error text.
  auto directory = MappedFile::open("/tmp");
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error_text(), "failed to read /tmp: Is a directory");
}

// Mapping zero bytes fails on Linux, so open() has to treat an empty file apart and give an empty
// view instead of an error. The refusal then comes from the walk.
TEST(MappedFile, EmptyFileIsTooShort) {
  TempFile empty({});
  auto mapped = MappedFile::open(empty.path());
  ASSERT_TRUE(mapped.ok());
  EXPECT_TRUE(mapped->bytes().empty());
  auto summary = capture::visit_capture_file(empty.path(), [](const PacketView&) {});
  ASSERT_FALSE(summary.ok());
  EXPECT_EQ(summary.error_text(), "capture file is too short");
}

// Releasing only hands memory back and must not unmap it: the addresses stay valid, and the
// contents have to return from the file when read again.
TEST(MappedFile, ReleasedPagesStayReadable) {
  // With 4096-byte pages this is three full pages and a part of a fourth, so the end of the file
  // lies inside a page.
  ByteVec bytes(3 * 4096 + 100);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
  TempFile file(bytes);
  auto mapped = MappedFile::open(file.path());
  ASSERT_TRUE(mapped.ok());
  // Offset 8197 lies five bytes into the third page. That page still holds bytes from the offset
  // on, so only the two pages before it are wholly behind.
  mapped->release_before(2 * 4096 + 5);
  mapped->release_before(100);  // going back is a no-op
  // An offset past the end has to be accepted as well, without reaching beyond the mapping.
  mapped->release_before(bytes.size() + 1000);
  const Bytes view = mapped->bytes();
  // Compares from byte 0, so the pages given up above are read again, and both lengths have to
  // match.
  EXPECT_TRUE(std::equal(view.begin(), view.end(), bytes.begin(), bytes.end()));

  // The view has to move along with its owner; mapped is not used afterwards.
  MappedFile moved = std::move(*mapped);
  EXPECT_EQ(moved.bytes().size(), bytes.size());
}

TEST(MappedFile, LargeFileIsWalkedAcrossReleases) {
  // More than one release step of records, so that pages behind the walk are handed back.
  const ByteVec frame = udp_frame(ByteVec(1400, 0x42));
  ByteVec file = pcap_header();
  // At 10 MiB of frames the file is larger than one release step, which this test depends on. If
  // the step grows beyond that, the count has to grow as well.
  const std::size_t records = (10u << 20) / frame.size();
  for (std::size_t i = 0; i < records; ++i) {
    const ByteVec record = pcap_record(frame, static_cast<std::uint32_t>(i));
    file.insert(file.end(), record.begin(), record.end());
  }
  TempFile temp(file);
  std::uint64_t seen = 0, bytes = 0;
  // Counts packets and adds up their payload sizes, so both a skipped record and a shortened
  // payload would show.
  auto summary = capture::visit_capture_file(temp.path(), [&](const PacketView& p) {
    ++seen;
    bytes += p.payload.size();
  });
  ASSERT_TRUE(summary.ok()) << summary.error_text();
  EXPECT_EQ(summary->packet_count, records);
  EXPECT_EQ(seen, records);
  EXPECT_EQ(bytes, records * 1400);
}

}  // namespace
}  // namespace korvane::pcap
