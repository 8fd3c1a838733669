/*
 * Runs the acceptance smoke routine on a fresh temporary folder per test and inspects what it
 * leaves there. A good run is checked against a fixed report text, against the renderers called
 * directly and against external PDF tools. The failing runs block one output path at a time, and
 * the files present afterwards reveal the order of writing: JSON, Markdown, HTML, PDF, session
 * archive and finally report.json. The fixture's sorted listing is what makes those checks exact.
 */
#include "backend/acceptance/acceptance_smoke.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "backend/export/html_report.hpp"
#include "backend/export/json_report.hpp"
#include "backend/export/markdown_report.hpp"
#include "backend/export/pdf_report.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::acceptance {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using korvane::testing::run_process;

// The text ends at the closing brace with no newline, and the comparison is exact. The artifact
// list names five files; report.json does not list itself.
constexpr std::string_view kExpectedReport =
    "{\n"
    "  \"schema\": \"korvane.acceptance-smoke.v1\",\n"
    "  \"product\": \"korvane\",\n"
    "  \"version\": \"1.0.8\",\n"
    "  \"verdict_boundary\": \"TRANSPORT\",\n"
    "  \"findings\": 3,\n"
    "  \"access_units\": 64,\n"
    "  \"artifacts\": [\n"
    "    \"diagnosis.json\",\n"
    "    \"diagnosis.md\",\n"
    "    \"diagnosis.html\",\n"
    "    \"diagnosis.pdf\",\n"
    "    \"sample.kvsession\"\n"
    "  ]\n"
    "}";

// Kept in sorted order because it is compared directly with names(). It holds the five artifacts
// plus report.json.
const std::vector<std::string> kAllFiles = {"diagnosis.html", "diagnosis.json", "diagnosis.md",
                                            "diagnosis.pdf",  "report.json",    "sample.kvsession"};

// A file that cannot be opened yields an empty string, so a missing artifact shows up as a content
// mismatch and not as a separate error.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AcceptanceSmokeTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs with an unset
  // dir_.
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }

  korvane::testing::TempFolder folder_{"korvane-acceptance"};
  fs::path dir_;
};

TEST_F(AcceptanceSmokeTest, WritesTheFiveArtifactsAndReturnsTheReportItWrote) {
  const auto report = run_acceptance_smoke(dir_);
  ASSERT_TRUE(report.ok()) << report.error_text();
  EXPECT_EQ(*report, kExpectedReport);
  // The returned text and the bytes on disk must be the same, so a caller can use either one.
  EXPECT_EQ(read(dir_ / "report.json"), *report);
  EXPECT_EQ(names(), kAllFiles);

  // Each artifact is exactly what its renderer makes of the field sample against the baseline.
  const auto field = domain::samples::field_sample();
  const std::optional<domain::StreamSession> baseline = domain::samples::baseline_sample();
  EXPECT_EQ(read(dir_ / "diagnosis.json"), exports::render_json_report(field));
  EXPECT_EQ(read(dir_ / "diagnosis.md"), exports::render_markdown_report(field, baseline));
  EXPECT_EQ(read(dir_ / "diagnosis.html"), exports::render_html_report(field, baseline));
  EXPECT_EQ(read(dir_ / "diagnosis.pdf"), *exports::build_pdf_report(field, baseline));
  EXPECT_THAT(read(dir_ / "diagnosis.md"), HasSubstr("A/B Comparison vs Baseline A"));
}

TEST_F(AcceptanceSmokeTest, ASecondRunReplacesTheFilesAndOnlyTheArchiveDiffers) {
  ASSERT_TRUE(run_acceptance_smoke(dir_).ok());
  std::map<std::string, std::string> first;
  for (const auto& name : kAllFiles) first[name] = read(dir_ / name);

  const auto second = run_acceptance_smoke(dir_);
  ASSERT_TRUE(second.ok()) << second.error_text();
  EXPECT_EQ(names(), kAllFiles);
  // The creation time may differ between the runs, so that one member is cut from both archives
  // before they are compared. Every other byte must repeat.
  const std::regex created_at("\"createdAt\": \"[^\"]*\"");
  for (const auto& name : kAllFiles) {
    SCOPED_TRACE(name);
    const std::string now = read(dir_ / name);
    if (name == "sample.kvsession") {
      EXPECT_EQ(std::regex_replace(now, created_at, ""), std::regex_replace(first[name], created_at, ""));
    } else {
      EXPECT_EQ(now, first[name]);
    }
  }
}

TEST_F(AcceptanceSmokeTest, AnOutputPathThatIsNoFolderIsRefusedBeforeAnythingIsWritten) {
  std::ofstream(dir_ / "plain-file") << "x";
  // Two missing paths, one of them nested, show that no folders are created on the way. The plain
  // file shows that mere existence is not enough.
  const std::vector<std::string> paths = {
      (dir_ / "missing").string(),
      (dir_ / "missing" / "deeper").string(),
      (dir_ / "plain-file").string(),
      "",
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    const auto report = run_acceptance_smoke(path);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error_text(), "output directory does not exist: " + path);
  }
  // Only the file made by the test itself remains, so the refusal comes before the first write.
  EXPECT_EQ(names(), std::vector<std::string>{"plain-file"});
}

TEST_F(AcceptanceSmokeTest, ALinkToAFolderIsFollowed) {
  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  const auto report = run_acceptance_smoke(dir_ / "link");
  ASSERT_TRUE(report.ok()) << report.error_text();
  // The link must survive as a link, with the output landing in the folder behind it.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_TRUE(fs::exists(dir_ / "real" / "report.json"));
}

TEST_F(AcceptanceSmokeTest, AReadOnlyArtifactStopsTheRunAndKeepsWhatWasWritten) {
  std::ofstream(dir_ / "diagnosis.md") << "old notes";
  // Clears the write bits for everyone, the owner included, so the existing file cannot be opened
  // for writing.
  fs::permissions(dir_ / "diagnosis.md", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const auto report = run_acceptance_smoke(dir_);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error_text(), "failed to write " + (dir_ / "diagnosis.md").string() + ": permission denied");
  // JSON precedes Markdown, so it is already in place when the run stops. HTML, PDF, the archive
  // and the report are never reached, and nothing is rolled back.
  EXPECT_EQ(names(), (std::vector<std::string>{"diagnosis.json", "diagnosis.md"}));
  EXPECT_EQ(read(dir_ / "diagnosis.md"), "old notes");
}

TEST_F(AcceptanceSmokeTest, AFolderWhereAnArtifactBelongsStopsTheRun) {
  fs::create_directory(dir_ / "diagnosis.pdf");
  const auto report = run_acceptance_smoke(dir_);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error_text(), "failed to write " + (dir_ / "diagnosis.pdf").string() + ": is a directory");
  // The PDF name here is the blocking folder itself. The three files before it were written, and
  // the missing archive shows that it comes after the PDF.
  EXPECT_EQ(names(), (std::vector<std::string>{"diagnosis.html", "diagnosis.json", "diagnosis.md", "diagnosis.pdf"}));
}

TEST_F(AcceptanceSmokeTest, AFolderWhereTheReportBelongsFailsAfterTheArtifacts) {
  fs::create_directory(dir_ / "report.json");
  const auto report = run_acceptance_smoke(dir_);
  ASSERT_FALSE(report.ok());
  // This message has its own form, with the bare file name in place of the full path used for
  // artifacts.
  EXPECT_EQ(report.error_text(), "write report.json: is a directory");
  EXPECT_TRUE(fs::is_directory(dir_ / "report.json"));
  // The archive is the last artifact, so its presence shows that the run got through the artifacts
  // before it tried the report.
  EXPECT_TRUE(fs::exists(dir_ / "sample.kvsession"));
}

// The PDF as outside readers see it: qpdf's structure check and poppler's tools.
TEST_F(AcceptanceSmokeTest, ThePdfPassesTheOutsideReaders) {
  ASSERT_TRUE(run_acceptance_smoke(dir_).ok());
  const std::string pdf_path = (dir_ / "diagnosis.pdf").string();
  const std::string bytes = read(pdf_path);
  EXPECT_THAT(bytes, StartsWith("%PDF-1.5"));
  // The cross-reference table must be stored as a stream, while the next check rules out objects
  // packed into object streams.
  EXPECT_THAT(bytes, HasSubstr("/Type /XRef"));
  EXPECT_THAT(bytes, Not(HasSubstr("/ObjStm")));

  const auto check = run_process({"qpdf", "--check", pdf_path});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_THAT(check.output, HasSubstr("No syntax or stream encoding errors found"));

  const auto info = run_process({"pdfinfo", pdf_path});
  ASSERT_EQ(info.status, 0) << info.output;
  // The runs of spaces are the tool's own column padding and are part of the match.
  EXPECT_THAT(info.output, HasSubstr("Title:           Korvane Proof Report — "));
  EXPECT_THAT(info.output, HasSubstr("Creator:         pdf-core\n"));
  EXPECT_THAT(info.output, HasSubstr("Producer:        pdf-core report builder\n"));
  EXPECT_THAT(info.output, HasSubstr("(A4)"));
  // A date in the PDF would make its bytes differ from run to run, which the second-run test above
  // does not allow.
  EXPECT_THAT(info.output, Not(HasSubstr("CreationDate")));
  EXPECT_THAT(info.output, Not(HasSubstr("ModDate")));

  const auto fonts = run_process({"pdffonts", pdf_path});
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  // Matches a six-capital subset tag, a plus sign and a name starting with Inter. The three final
  // columns must say that the font is embedded, subset and mapped to Unicode, the last of which
  // text extraction relies on.
  EXPECT_THAT(fonts.output, ::testing::ContainsRegex("[A-Z]{6}\\+Inter[^ ]* +CID TrueType +[^ ]+ +yes +yes +yes"));

  // The final dash sends the extracted text to standard output, where run_process can collect it.
  const auto text = run_process({"pdftotext", "-enc", "UTF-8", pdf_path, "-"});
  ASSERT_EQ(text.status, 0) << text.output;
  EXPECT_THAT(text.output, HasSubstr("Executive Diagnostic Verdict"));
  EXPECT_THAT(text.output, HasSubstr("UDP media blocked — TCP interleaved succeeds"));
  EXPECT_THAT(text.output, HasSubstr("6 metric(s) regressed compared to Baseline A."));
}

}  // namespace
}  // namespace korvane::backend::acceptance
