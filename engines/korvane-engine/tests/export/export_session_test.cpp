#include "backend/export/export_session.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "backend/export/html_report.hpp"
#include "backend/export/json_report.hpp"
#include "backend/export/markdown_report.hpp"
#include "domain/metadata_keys.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "domain/session_archive/session_archive.hpp"
#include "hostile_session.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::exports {
namespace {

namespace fs = std::filesystem;
using domain::StreamSession;

class ExportSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  korvane::testing::TempFolder folder_{"korvane-export"};
  fs::path dir_;
  const StreamSession field_ = domain::samples::field_sample();
  const StreamSession baseline_ = domain::samples::baseline_sample();
};

std::string without_created_at(const std::string& archive) {
  return std::regex_replace(archive, std::regex("\"createdAt\": \"[^\"]*\""), "\"createdAt\": \"\"");
}

TEST_F(ExportSessionTest, EachKindWritesItsRenderingToExactlyThePathGiven) {
  struct Case {
    ExportKind kind;
    std::string file;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {ExportKind::JsonReport, "r.json", render_json_report(field_)},
      {ExportKind::Markdown, "r.md", render_markdown_report(field_, baseline_)},
      // The extension is the caller's business: this HTML goes to a ".json" name.
      {ExportKind::Html, "r.html.json", render_html_report(field_, baseline_)},
      {ExportKind::AnnexB, "r.h264", std::string(field_.annex_b.begin(), field_.annex_b.end())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = dir_ / c.file;
    const auto outcome = export_session(c.kind, path, field_, baseline_);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_EQ(*outcome, (ExportOutcome{path, c.expected.size(), c.kind, std::nullopt}));
    EXPECT_EQ(read(path), c.expected);
    EXPECT_EQ(fs::file_size(path), outcome->bytes_written);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"r.h264", "r.html.json", "r.json", "r.md"}));
}

TEST_F(ExportSessionTest, BaselineChangesOnlyTheReportsThatCompare) {
  const auto export_bytes = [&](ExportKind kind, const std::optional<StreamSession>& baseline) {
    const fs::path path = dir_ / "out";
    EXPECT_TRUE(export_session(kind, path, field_, baseline).ok());
    return read(path);
  };
  EXPECT_EQ(export_bytes(ExportKind::JsonReport, baseline_), export_bytes(ExportKind::JsonReport, std::nullopt));
  EXPECT_EQ(without_created_at(export_bytes(ExportKind::SessionArchive, baseline_)),
            without_created_at(export_bytes(ExportKind::SessionArchive, std::nullopt)));
  EXPECT_EQ(without_created_at(export_bytes(ExportKind::SessionArchive, std::nullopt)),
            without_created_at(domain::session_archive::write_archive(field_)));
  for (const auto kind : {ExportKind::Markdown, ExportKind::Html}) {
    EXPECT_THAT(export_bytes(kind, baseline_), ::testing::HasSubstr("A/B Comparison vs Baseline A"));
    EXPECT_THAT(export_bytes(kind, std::nullopt), ::testing::Not(::testing::HasSubstr("A/B Comparison")));
  }
}

TEST_F(ExportSessionTest, FieldSampleAnnexBIsTheCapturedStreamAndFfprobeReadsIt) {
  const fs::path path = dir_ / "field.h264";
  const auto outcome = export_session(ExportKind::AnnexB, path, field_, std::nullopt);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  EXPECT_EQ(outcome->bytes_written, 1671u);
  EXPECT_EQ(fs::file_size(path), 1671u);
  const auto bytes = read(path);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), domain::samples::sample_annex_b());
  EXPECT_FALSE(outcome->warning);
  const auto probe = korvane::testing::run_process({"ffprobe", "-v", "error", "-f", "h264", "-show_entries",
                                           "stream=codec_name,profile,width,height", "-of", "csv=p=0", path.string()});
  EXPECT_EQ(probe.status, 0);
  EXPECT_EQ(probe.output, "h264,High,1920,1080\n");
}

TEST_F(ExportSessionTest, AnnexBWithoutABitstreamFailsAndWritesNothing) {
  StreamSession dropped = field_;
  dropped.annex_b.clear();
  dropped.metadata[domain::metadata_keys::kAnnexBDropped] =
      std::string(domain::session_archive::kAnnexBDroppedValue);
  const std::vector<std::pair<StreamSession, std::string>> cases = {
      {StreamSession::empty(), "No H.264/H.265 video bitstream payloads were captured in this session."},
      {dropped,
       "No H.264/H.265 video bitstream payloads were captured in this session. The session file's stored bitstream "
       "could not be read: annexBB64 is not valid Base64."},
  };
  for (const auto& [session, error] : cases) {
    const auto outcome = export_session(ExportKind::AnnexB, dir_ / "none.h264", session, std::nullopt);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error_text(), error);
    EXPECT_TRUE(names().empty());
  }
}

TEST_F(ExportSessionTest, CappedBitstreamSaysSoInTheOutcome) {
  StreamSession capped = field_;
  capped.metadata["builder.dropped.annex_b_bytes"] = "52133";
  const auto outcome = export_session(ExportKind::AnnexB, dir_ / "capped.h264", capped, std::nullopt);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->bytes_written, 1671u);
  EXPECT_EQ(outcome->warning, "The bitstream is incomplete: the capture kept only its first 16 MiB, and 52133 bytes of "
                              "later NAL units are not in this file.");
}

TEST_F(ExportSessionTest, WriteFailuresNameThePathAndKeepWhatWasThere) {
  fs::create_directory(dir_ / "folder");
  {
    std::ofstream(dir_ / "old.md") << "previous";
  }
  fs::permissions(dir_ / "old.md", fs::perms::owner_read | fs::perms::group_read);
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir_ / "folder", "is a directory"},
      {dir_ / "old.md", "permission denied"},
      {dir_ / "missing" / "r.md", "No such file or directory"},
  };
  for (const auto& [path, error] : cases) {
    const auto outcome = export_session(ExportKind::Markdown, path, field_, std::nullopt);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error_text(), "failed to write " + path.string() + ": " + error);
  }
  EXPECT_EQ(read(dir_ / "old.md"), "previous");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "old.md"}));
}

TEST_F(ExportSessionTest, ReplacesAnExistingFile) {
  const fs::path path = dir_ / "report.json";
  std::ofstream(path) << std::string(100'000, 'x');
  const auto outcome = export_session(ExportKind::JsonReport, path, StreamSession::empty(), std::nullopt);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(fs::file_size(path), outcome->bytes_written);
  EXPECT_EQ(read(path), render_json_report(StreamSession::empty()));
}

TEST_F(ExportSessionTest, NoExportOfAStoredSessionCarriesItsPassword) {
  const StreamSession hostile = testing::hostile_session();
  for (const auto kind : {ExportKind::JsonReport, ExportKind::Markdown, ExportKind::Html, ExportKind::SessionArchive}) {
    const fs::path path = dir_ / ("k" + std::to_string(static_cast<int>(kind)));
    ASSERT_TRUE(export_session(kind, path, hostile, hostile).ok());
    const std::string bytes = read(path);
    EXPECT_EQ(bytes.find(testing::kCanaryPassword), std::string::npos) << static_cast<int>(kind);
    EXPECT_EQ(bytes.find("YWRtaW46Q2FuYXJ5LVBhNTV3MHJk"), std::string::npos) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace korvane::backend::exports
