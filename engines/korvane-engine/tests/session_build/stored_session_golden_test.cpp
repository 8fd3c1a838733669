// Every stored text of a session stays byte for byte what it was: the held captures of the
// tests are replayed, and the recorded RTP of the media core goes through the live path, and
// each whole session is held against its JSON in tests/fixtures/session_golden (with a digest
// of its Annex-B bytes, which the JSON leaves out).
//
// KORVANE_WRITE_SESSION_GOLDEN=1 writes the files anew instead of comparing; do that only for a
// change that means to alter what is stored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "backend/session_build/media_ingest.hpp"
#include "backend/session_build/session_builder.hpp"
#include "domain/session_json.hpp"
#include "json/pretty_writer.hpp"

namespace korvane::backend::session_build {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kTestDir = KORVANE_TEST_DIR;
const fs::path kGoldenDir = kTestDir / "tests/fixtures/session_golden";
const fs::path kCaptureDir = kTestDir / "tests/fixtures/replay";
const fs::path kRecordingDir = kTestDir / "../../cores/media-core/tests/fixtures/rtp";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FNV-1a: enough to tell that the bytes changed.
std::string digest(const Bytes& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The stored form, with the one field that names when the session was made fixed.
std::string stored_text(domain::StreamSession session) {
  session.created_at = "2024-05-01T12:00:00+00:00";
  json::PrettyWriter w;
  domain::write_value(w, session);
  return w.take() + "\nannex-b " + std::to_string(session.annex_b.size()) + " " + digest(session.annex_b) + "\n";
}

void check_against_golden(const std::string& name, const std::string& text) {
  const fs::path golden = kGoldenDir / (name + ".json");
  if (std::getenv("KORVANE_WRITE_SESSION_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << text;
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden;
  // EXPECT_EQ would print both whole sessions; the first differing line says enough.
  std::istringstream expected(read_file(golden));
  std::istringstream actual(text);
  std::string want;
  std::string got;
  for (int line = 1; std::getline(expected, want); ++line) {
    ASSERT_TRUE(std::getline(actual, got)) << name << ": ends before line " << line;
    ASSERT_EQ(got, want) << name << ": line " << line;
  }
  EXPECT_FALSE(std::getline(actual, got)) << name << ": longer than its golden file";
}

TEST(StoredSessionGolden, CapturesReplayToTheSameSessions) {
  std::vector<fs::path> captures;
  for (const auto& entry : fs::directory_iterator(kCaptureDir)) {
    const auto extension = entry.path().extension();
    if (extension == ".pcap" || extension == ".pcapng") captures.push_back(entry.path());
  }
  ASSERT_GE(captures.size(), 10u);
  for (const auto& path : captures) {
    SCOPED_TRACE(path.filename().string());
    auto session = replay::import_capture_file(path.string());
    ASSERT_TRUE(session.ok()) << session.error_text();
    check_against_golden("capture_" + path.stem().string(), stored_text(std::move(*session)));
  }
}

std::vector<Bytes> read_recording(const fs::path& path) {
  const std::string data = read_file(path);
  std::vector<Bytes> packets;
  std::size_t at = 0;
  while (at + 4 <= data.size()) {
    const auto* size_bytes = reinterpret_cast<const std::uint8_t*>(data.data() + at);
    const std::size_t size = (std::size_t{size_bytes[0]} << 24) | (std::size_t{size_bytes[1]} << 16) |
                             (std::size_t{size_bytes[2]} << 8) | size_bytes[3];
    at += 4;
    if (at + size > data.size()) break;
    packets.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                         data.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  return packets;
}

// A live leg's path: packets stamped by the analyzer's clock, which steps 5 ms a packet.
std::string live_session_of(const std::vector<Bytes>& packets, const char* codec, std::uint8_t payload_type) {
  auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'714'564'800'123));
  const common::Clock stepping{[&now] { return now += std::chrono::microseconds(5'250); }};
  SessionBuilder builder("golden", domain::ProbeSource{});
  builder.clock = stepping;
  MediaIngest media;
  media.analyzer = media::RtpAnalyzer(stepping);
  const media::MediaTrack track{"track1", "video", codec, media::video_codec_named(codec), 90000, payload_type, std::nullopt, std::nullopt};
  media.learn_tracks({track});
  media.analyzer.set_tracks({{track, 0}});
  double offset_ms = 0;
  std::uint64_t number = 0;
  for (const Bytes& packet : packets) {
    offset_ms += 5.25;
    (void)media.ingest_rtp(builder, "rtp-" + std::to_string(++number), 0, packet, offset_ms, std::nullopt);
  }
  media.flush(builder, offset_ms);
  return stored_text(std::move(builder).finish());
}

TEST(StoredSessionGolden, RecordedRtpBuildsTheSameLiveSessions) {
  struct Recording {
    const char* file;
    const char* codec;
    std::uint8_t payload_type;
  };
  for (const Recording& r : {Recording{"h264", "H264", 96}, Recording{"h264_altered", "H264", 96},
                             Recording{"h265", "H265", 97}}) {
    SCOPED_TRACE(r.file);
    const auto packets = read_recording(kRecordingDir / (std::string(r.file) + ".rtp"));
    ASSERT_GT(packets.size(), 100u);
    check_against_golden(std::string("recording_") + r.file, live_session_of(packets, r.codec, r.payload_type));
  }
}

}  // namespace
}  // namespace korvane::backend::session_build
