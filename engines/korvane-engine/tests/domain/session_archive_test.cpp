#include "domain/session_archive/session_archive.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/base64.hpp"
#include "domain/metadata_keys.hpp"
#include "domain/session_json.hpp"
#include "sample_session.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::domain::session_archive {
namespace {

namespace fs = std::filesystem;

// Stands in for the diagnosis: keeps the stored findings and adds one of its own.
std::vector<DiagnosticFinding> fake_diagnose(const StreamSession& session) {
  // Working on a copy leaves the session as it was. The extra finding proves that the reader
  // called this function, and the stored ones prove that it did so after they had been read.
  auto findings = session.findings;
  findings.push_back(DiagnosticFinding{"fresh-diagnosis", FailureBoundary::Healthy, Severity::Ok, 100, "t", "d", "r", "f",
                                       {}});
  return findings;
}

class ArchiveFiles : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder that
  // could not be made.
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
  }

  fs::path write_file(const std::string& name, std::string_view content) {
    const fs::path path = dir_ / name;
    // The stream is a temporary that is closed at the end of this statement, so the content is
    // flushed before the path is handed to a reader.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  Result<StreamSession> open(std::string_view content, const std::string& name = "cam.kvsession") {
    return read_archive(write_file(name, content), fake_diagnose, testing::fixed_clock());
  }

  korvane::testing::TempFolder folder_{"korvane-archive"};
  fs::path dir_;
};

std::string archive_of(const StreamSession& session) { return write_archive(session, testing::fixed_clock()); }

// The sample archive with one piece of text replaced.
std::string sample_archive_with(std::string_view from, std::string_view to) {
  std::string text = archive_of(testing::sample_session());
  // Only the first occurrence is replaced, so the piece has to be long enough to hit the intended
  // place. If it is not found, the test is marked as failed and the text comes back unchanged.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(ArchiveFiles, RoundTripsTheSessionWithItsAnnexBAndFreshFindings) {
  const StreamSession original = testing::sample_session();
  auto session = open(archive_of(original));
  ASSERT_TRUE(session.ok()) << session.error_text();
  EXPECT_EQ(session->annex_b, original.annex_b);
  EXPECT_EQ(session->findings, fake_diagnose(original));
  StreamSession expected = original;
  // Findings are the one part that differs from what was written, because the diagnosis adds to
  // them on opening. With them carried over, the rest must be equal field by field.
  expected.findings = session->findings;
  EXPECT_EQ(*session, expected);
}

// An empty bitstream leaves out the key instead of storing an empty string, and on reading this
// must not be mistaken for a bitstream that was dropped.
TEST_F(ArchiveFiles, WritesNoAnnexBKeyForAnEmptyBitstream) {
  StreamSession session = testing::sample_session();
  session.annex_b.clear();
  const std::string text = archive_of(session);
  EXPECT_EQ(text.find("annexBB64"), std::string::npos);
  EXPECT_EQ(text.back(), '}');
  auto back = open(text);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back->annex_b.empty());
  EXPECT_FALSE(back->metadata.contains(metadata_keys::kAnnexBDropped));
}

// Whitespace around the base64 text is ignored, including the Unicode spaces U+00A0 and U+3000,
// but a line break inside it is not. In "AB==" the B stands for the bits 000001, of which only the
// first two belong to the single decoded byte; the last four should be zero and are not. A text
// that fails to decode costs only the bitstream, and the archive still opens.
TEST_F(ArchiveFiles, DecodesAnnexBLeniently) {
  const std::string b64 = common::encode(testing::sample_session().annex_b);
  const struct {
    std::string value;
    bool decodes;
  } cases[] = {
      {"null", false},
      {"\"  \\n" + b64 + " \\r\\n\"", true},
      {"\"\xC2\xA0" + b64 + "\xE3\x80\x80\"", true},
      {"\"" + b64.substr(0, 8) + "\\n" + b64.substr(8) + "\"", false},
      {"\"" + b64.substr(0, b64.size() - 1) + "\"", false},  // padding missing
      {"\"AB==\"", false},                                      // unused bits set
  };
  for (const auto& c : cases) {
    // The search text includes the quotes, so a case can replace the whole JSON value, for example
    // by a bare null.
    auto session = open(sample_archive_with("\"" + b64 + "\"", c.value));
    ASSERT_TRUE(session.ok()) << c.value << ": " << session.error_text();
    EXPECT_EQ(session->annex_b.empty(), !c.decodes) << c.value;
    // A bitstream that was stored but dropped is noted for the raw export.
    const bool noted = session->metadata.contains(metadata_keys::kAnnexBDropped);
    EXPECT_EQ(noted, !c.decodes && c.value != "null") << c.value;
  }
}

TEST_F(ArchiveFiles, AcceptsVersionsZeroToTwoAndTheArrayEnvelope) {
  for (const char* version : {"0", "1", "2"}) {
    auto session = open(sample_archive_with("\"version\": 2", std::string("\"version\": ") + version));
    EXPECT_TRUE(session.ok()) << version;
  }
  const StreamSession sample = testing::sample_session();
  const std::string session_json = session_to_json(sample);
  // The array form gives the envelope by position: version, product, product version, creation
  // time, session id and session. A seventh element, the bitstream, may be left out.
  const std::string six = "[2, \"korvane\", \"1.0.8\", \"t\", \"other-id\", " + session_json;
  auto without = open(six + "]");
  ASSERT_TRUE(without.ok()) << without.error_text();
  EXPECT_TRUE(without->annex_b.empty());
  EXPECT_EQ(without->session_id, sample.session_id);
  auto with = open(six + ", \"" + common::encode(sample.annex_b) + "\"]");
  ASSERT_TRUE(with.ok()) << with.error_text();
  EXPECT_EQ(with->annex_b, sample.annex_b);
}

// The id is stored twice, in the envelope and inside the session. Only the envelope uses the
// spelling `sessionId`, so this changes that copy alone, and the one in the session must win.
TEST_F(ArchiveFiles, KeepsTheSessionsOwnIdentityAndTime) {
  auto session = open(sample_archive_with("\"sessionId\": \"live-", "\"sessionId\": \"other-"));
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session->session_id, testing::sample_session().session_id);
  EXPECT_EQ(session->created_at, testing::sample_session().created_at);
}

// The product is checked before the version: version 7 of product 'other' is refused for its
// product, and the added manifest does not turn it into a legacy archive. Text that is valid JSON
// but has the wrong shape gives one general message, while broken JSON gives the parser's message
// with its position.
TEST_F(ArchiveFiles, RefusesWithTheArchiveTexts) {
  const std::string not_archive = "file is not a valid Korvane .kvsession archive";
  const struct {
    std::string content;
    std::string error;
  } cases[] = {
      {sample_archive_with("\"version\": 2", "\"version\": 3"), "unsupported .kvsession version 3"},
      {sample_archive_with("\"product\": \"korvane\"", "\"product\": \"Korvane\""),
       "unsupported .kvsession product 'Korvane'"},
      {sample_archive_with("\"version\": 2,\n  \"product\": \"korvane\"",
                           "\"version\": 7,\n  \"product\": \"other\", \"manifest\": {\"product\": \"korvane\"}"),
       "unsupported .kvsession product 'other'"},
      {sample_archive_with("\"createdAt\"", "\"created\""), not_archive},
      {sample_archive_with("\"productVersion\": \"1.0.8\",", ""), not_archive},
      {sample_archive_with("\"version\": 2", "\"version\": -1"), not_archive},
      {sample_archive_with("\"version\": 2", "\"version\": 2.5"), not_archive},
      {sample_archive_with("\"version\": 2", "\"version\": 2, \"version\": 2"), not_archive},
      {sample_archive_with("\"session_id\"", "\"sessionid\""), not_archive},
      {"{\"manifest\": {\"product\": \"other\"}}", not_archive},
      {"{\"manifest\": {\"product\": 1}}", not_archive},
      {"[1, 2]", not_archive},
      {"", "malformed .kvsession JSON: EOF while parsing a value at line 1 column 1"},
      {archive_of(testing::sample_session()) + "\n}", "malformed .kvsession JSON: trailing characters at line "},
      {std::string(200, '[') + std::string(200, ']'), "malformed .kvsession JSON: recursion limit exceeded at line 1 column 128"},
  };
  for (const auto& c : cases) {
    auto session = open(c.content);
    ASSERT_FALSE(session.ok()) << c.error;
    // Only the beginning is compared, so a case may stop before a detail such as the line number
    // of the trailing characters.
    EXPECT_EQ(session.error_text().substr(0, c.error.size()), c.error);
  }
}

TEST_F(ArchiveFiles, ReportsFileErrorsWithThePath) {
  auto missing = read_archive(dir_ / "absent.kvsession", fake_diagnose);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error_text(), "read .kvsession " + (dir_ / "absent.kvsession").string() + ": No such file or directory");
  auto directory = read_archive(dir_, fake_diagnose);
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error_text(), "read .kvsession " + dir_.string() + ": Is a directory");
}

// The limit is 512 * 1024 * 1024 = 536870912 bytes, so the file is made one byte larger than what
// is still allowed.
TEST_F(ArchiveFiles, RefusesAFileLargerThanTheLimitBeforeReadingIt) {
  const fs::path path = dir_ / "huge.kvsession";
  { std::ofstream(path, std::ios::binary) << "{"; }
  fs::resize_file(path, kMaxArchiveBytes + 1);  // sparse: nothing is written or read
  auto session = read_archive(path, fake_diagnose);
  ASSERT_FALSE(session.ok());
  EXPECT_EQ(session.error_text(), "read .kvsession " + path.string() + ": the file holds 536870913 bytes, more than an archive may hold (512 MiB)");
}

// One allocation of the file's size: the reader does not grow its buffer to find out that
// nothing follows (which doubled the memory an archive costs while it is read).
TEST_F(ArchiveFiles, ReadsAFileIntoOneBufferOfItsSize) {
  const std::string content(3 * 1024 * 1024 + 17, 'k');
  auto bytes = read_archive_file(write_file("big.kvsession", content));
  ASSERT_TRUE(bytes.ok()) << bytes.error_text();
  EXPECT_EQ(*bytes, content);
  // The content is 3145745 bytes. The margin of 4096 leaves room for rounding by the allocator but
  // not for a buffer that was doubled.
  EXPECT_LT(bytes->capacity(), content.size() + 4096);
}

// A file whose size fstat does not know (a pipe) is read whole all the same.
TEST_F(ArchiveFiles, ReadsWhatFollowsTheSizeItWasToldOf) {
  const fs::path fifo = dir_ / "pipe.kvsession";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string content(200'000, 'p');
  // Opening a pipe waits until the other end is opened too, so writing has to happen on a second
  // thread. The content is larger than the usual 64 KiB pipe buffer on Linux, so it cannot all be
  // waiting when the reader starts.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << content; });
  auto bytes = read_archive_file(fifo);
  // The join comes before the fatal assertion, because leaving the test with a joinable thread
  // would terminate the process.
  writer.join();
  ASSERT_TRUE(bytes.ok()) << bytes.error_text();
  EXPECT_EQ(*bytes, content);
}

// From a manifest only the product and the session id matter; the tracks are ignored. The source
// takes the name of the opened file, the creation time comes from the clock, and the findings are
// those of an empty session.
TEST_F(ArchiveFiles, OpensALegacyManifestAsAnEmptySession) {
  auto session = open(R"({"manifest": {"product": "korvane"}, "tracks": [1, 2]})", "old.kvsession");
  ASSERT_TRUE(session.ok()) << session.error_text();
  StreamSession expected;
  expected.session_id = "legacy-session";
  expected.created_at = "2024-05-01T12:00:07.250+00:00";
  expected.source.value = ProbeSource::SessionFile{"old.kvsession"};
  expected.transport_used = "Legacy v1 .kvsession";
  expected.findings = fake_diagnose(StreamSession{});
  EXPECT_EQ(*session, expected);

  // An empty id is still a string and is kept. The default is used when the id is absent or, as
  // with the number 7, has another type.
  auto named = open(R"({"manifest": {"product": "korvane", "sessionId": ""}})");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->session_id, "");
  auto numbered = open(R"({"manifest": {"product": "korvane", "sessionId": 7}})");
  ASSERT_TRUE(numbered.ok());
  EXPECT_EQ(numbered->session_id, "legacy-session");

  // Each opening stamps the time anew.
  auto later = read_archive(write_file("again.kvsession", R"({"manifest": {"product": "korvane"}})"), fake_diagnose,
                            testing::fixed_clock(1714564900000));
  ASSERT_TRUE(later.ok());
  // This instant falls on a whole second, so the time is written without a fraction, unlike the
  // .250 above.
  EXPECT_EQ(later->created_at, "2024-05-01T12:01:40+00:00");
}

// The byte 0xFF never occurs in valid UTF-8, so this file name cannot be put into a session as
// text.
TEST_F(ArchiveFiles, ALegacySessionWhoseFileNameIsNotUnicodeGetsTheDefaultName) {
  auto session = open(R"({"manifest": {"product": "korvane"}})", "cam\xFF.kvsession");
  ASSERT_TRUE(session.ok()) << session.error_text();
  EXPECT_EQ(session->source.value, decltype(session->source.value){ProbeSource::SessionFile{"session.kvsession"}});
}

// A session holding non-finite floats is exported and opened again.
TEST_F(ArchiveFiles, NonFiniteFloatsDoNotMakeTheArchiveUnreadable) {
  StreamSession session = testing::sample_session();
  session.duration_ms = std::numeric_limits<double>::infinity();
  session.rtp_packets[0].offset_ms = std::numeric_limits<double>::quiet_NaN();
  session.telemetry[1].jitter_ms = -std::numeric_limits<double>::infinity();
  auto back = open(archive_of(session));
  ASSERT_TRUE(back.ok()) << back.error_text();
  // Infinity comes back as NaN, because non-finite floats are all written as null and the sign or
  // kind is lost. NaN is not equal to itself, so these fields need isnan and the sessions cannot
  // be compared whole.
  EXPECT_TRUE(std::isnan(back->duration_ms));
  EXPECT_TRUE(std::isnan(back->rtp_packets[0].offset_ms));
  EXPECT_EQ(back->rtp_packets.size(), session.rtp_packets.size());
}

// Fills the packet list up to kMaxRtpPacketRows and compares the count and the last row, so a list
// cut short by the reader or writer would show. The cast keeps the low 16 bits of the index as the
// sequence number.
TEST_F(ArchiveFiles, ReadsA25000RowArchive) {
  StreamSession session = testing::sample_session();
  session.rtp_packets.clear();
  for (std::uint64_t i = 0; i < kMaxRtpPacketRows; ++i) {
    session.rtp_packets.push_back(RtpPacketRecord{i, "rtp-" + std::to_string(i + 1), static_cast<double>(i) * 0.04, 0,
                                                  "track-0", 0x1234abcd, 96, static_cast<std::uint16_t>(i), 3000,
                                                  i % 30 == 0, 1400, std::nullopt});
  }
  auto back = open(archive_of(session));
  ASSERT_TRUE(back.ok()) << back.error_text();
  EXPECT_EQ(back->rtp_packets.size(), kMaxRtpPacketRows);
  EXPECT_EQ(back->rtp_packets.back(), session.rtp_packets.back());
}

// Python's json module accepts every document the writer makes.
TEST_F(ArchiveFiles, PythonAcceptsTheWrittenArchives) {
  StreamSession non_finite = testing::sample_session();
  non_finite.duration_ms = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::string> paths = {
      write_file("a.kvsession", archive_of(testing::sample_session())).string(),
      write_file("b.kvsession", archive_of(StreamSession{})).string(),
      write_file("c.kvsession", archive_of(non_finite)).string(),
      std::string(KORVANE_TEST_DIR) + "/tests/fixtures/session/full_session.kvsession",
  };
  // A failed assertion or a parse error ends Python with a non-zero status, and its output is then
  // shown. The encoding is named explicitly so that the result does not depend on the locale. An
  // empty session passes as well, since its two ids are equal.
  const auto run = korvane::testing::run_python(
      "import json, sys\n"
      "for p in sys.argv[1:]:\n"
      "    d = json.load(open(p, encoding='utf-8'))\n"
      "    assert d['product'] == 'korvane', p\n"
      "    assert d['session']['session_id'] == d['sessionId'], p\n"
      "print('ok')\n",
      paths);
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace korvane::domain::session_archive
