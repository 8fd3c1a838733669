// Reading capture files piece by piece through a window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "capture_bytes.hpp"
#include "pcap/capture/capture.hpp"
#include "pcap/capture/file_window.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::pcap {
namespace {

using namespace testing;

// A file of the given bytes, in a folder of its own.
class TempFile {
 public:
  // The stream is a temporary, so it is flushed and closed at the end of the statement, and the
  // whole file can be read once the constructor returns.
  explicit TempFile(const ByteVec& bytes) {
    std::ofstream(path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string path() const { return (folder_ / "capture.pcap").string(); }

 private:
  // Created before the constructor body runs, which path() relies on when the body opens the file.
  korvane::testing::TempFolder folder_{"korvane-pcap"};
};

// Both errors carry the path and the system's reason. The missing file goes through
// visit_capture_file, which shows that the walk passes the text on unchanged.
TEST(FileWindow, UnreadablePathsSayWhy) {
  auto missing = capture::visit_capture_file("/nonexistent/cam.pcap", [](const PacketView&) {});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error_text(), "failed to read /nonexistent/cam.pcap: No such file or directory");

  // On Linux a directory can be opened for reading and fails only later, so this expects open()
  // itself to find it out instead of handing back a window.
  auto directory = FileWindow::open("/tmp");
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error_text(), "failed to read /tmp: Is a directory");
}

// An empty file is no error for the window, which starts out empty and at its end. The refusal
// comes from the walk, which finds no header.
TEST(FileWindow, EmptyFileIsTooShort) {
  TempFile empty({});
  auto window = FileWindow::open(empty.path());
  ASSERT_TRUE(window.ok());
  EXPECT_TRUE(window->bytes().empty());
  EXPECT_TRUE(window->at_end());
  auto summary = capture::visit_capture_file(empty.path(), [](const PacketView&) {});
  ASSERT_FALSE(summary.ok());
  EXPECT_EQ(summary.error_text(), "capture file is too short");
}

TEST(FileWindow, MovesOnThroughTheWholeFile) {
  ByteVec bytes((20u << 20) + 100);
  // i * 31 alone repeats every 256 bytes, so data shifted by a page would look right. The second
  // term changes with each 4096 bytes: byte 0 is 0 and byte 4096 is 1.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
  TempFile file(bytes);
  auto window = FileWindow::open(file.path());
  ASSERT_TRUE(window.ok());
  ByteVec seen;
  for (;;) {
    // Fetched anew on every turn, since advance() changes what the window holds.
    const Bytes held = window->bytes();
    // Keep a stretch behind, as a walk keeps a record that straddles the end.
    const std::size_t keep_from = window->at_end() ? held.size() : held.size() - 1000;
    // Only the part about to be dropped is copied. The 1000 bytes kept back come again at the
    // front of the next window, so each byte is taken once.
    seen.insert(seen.end(), held.begin(), held.begin() + static_cast<std::ptrdiff_t>(keep_from));
    if (window->at_end()) break;
    // The argument is the number of bytes to drop from the front. The result is true when the
    // window moved on, which has to hold here because the end was not yet reached.
    auto moved = window->advance(keep_from);
    ASSERT_TRUE(moved.ok());
    EXPECT_TRUE(*moved);
  }
  EXPECT_TRUE(seen == bytes);
  // Asking for more at the end is not a failure: the call succeeds and answers false.
  auto moved = window->advance(0);
  ASSERT_TRUE(moved.ok());
  EXPECT_FALSE(*moved);

  // The end state travels with the move; window is not used after this.
  FileWindow taken = std::move(*window);
  EXPECT_TRUE(taken.at_end());
}

// advance(0) drops nothing, so more of the file can come in only if the window grows. Without
// that, a record longer than the window could never be completed.
TEST(FileWindow, GrowsForARecordLargerThanItself) {
  ByteVec bytes(3u << 20, 0x17);
  TempFile file(bytes);
  auto window = FileWindow::open(file.path());
  ASSERT_TRUE(window.ok());
  // Guards the premise that the first window is smaller than the 3 MiB file. If windows get larger
  // than that, the file has to grow too.
  ASSERT_FALSE(window->at_end());
  auto moved = window->advance(0);
  ASSERT_TRUE(moved.ok());
  EXPECT_TRUE(*moved);
  // A single advance is expected to bring in all the rest.
  EXPECT_EQ(window->bytes().size(), bytes.size());
  EXPECT_TRUE(window->at_end());
}

TEST(FileWindow, LargeFileIsWalkedAcrossWindows) {
  // More than one window of records, so that records straddle the window's end.
  const ByteVec frame = udp_frame(ByteVec(1400, 0x42));
  ByteVec file = pcap_header();
  // The division ignores the record headers, and with those added the file comes out above 20 MiB.
  const std::size_t records = (20u << 20) / frame.size();
  for (std::size_t i = 0; i < records; ++i) {
    const ByteVec record = pcap_record(frame, static_cast<std::uint32_t>(i));
    file.insert(file.end(), record.begin(), record.end());
  }
  TempFile temp(file);
  std::uint64_t seen = 0, bytes = 0;
  // The byte sum catches what the counts would miss, such as a payload cut short where its record
  // straddles two windows.
  auto summary = capture::visit_capture_file(temp.path(), [&](const PacketView& p) {
    ++seen;
    bytes += p.payload.size();
  });
  ASSERT_TRUE(summary.ok()) << summary.error_text();
  EXPECT_EQ(summary->packet_count, records);
  EXPECT_EQ(seen, records);
  EXPECT_EQ(bytes, records * 1400);
}

TEST(FileWindow, PcapngAndDamageAcrossWindows) {
  // A pcapng file of several windows, then a cut-short file of the same records: the walk sees
  // every whole record, and the cut is reported only where the file really ends.
  const ByteVec frame = udp_frame(ByteVec(1400, 0x24));
  ByteVec file = shb() + idb();
  const std::size_t records = (20u << 20) / frame.size();
  for (std::size_t i = 0; i < records; ++i) file = std::move(file) + epb(0, i, frame);
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "whole");
    // Twenty bytes are less than one packet block, so the cut damages the last block only.
    TempFile temp(cut ? ByteVec(file.begin(), file.end() - 20) : file);
    std::uint64_t seen = 0;
    auto summary = capture::visit_capture_file(temp.path(), [&](const PacketView&) { ++seen; });
    // Checked for the cut file too: packets in front of the damage reach the visitor before the
    // error is returned, so a caller may already have handled them when the walk fails.
    EXPECT_EQ(seen, cut ? records - 1 : records);
    if (cut) {
      ASSERT_FALSE(summary.ok());
      EXPECT_EQ(summary.error_text(), "pcapng block is truncated");
    } else {
      ASSERT_TRUE(summary.ok()) << summary.error_text();
      EXPECT_EQ(summary->packet_count, records);
    }
  }
}

}  // namespace
}  // namespace korvane::pcap
