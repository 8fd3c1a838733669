/*
 * Checks the command line at two levels. The first tests call choose_road, debug_form,
 * acceptance_smoke_error and main_error_exit in process and compare what they return or write. The
 * later ones start the built binary and compare its exit status, standard output and standard
 * error as whole strings. ProgramTest gives those runs a temporary folder, which the acceptance
 * runs fill and the tests then list and read back.
 */
#include "program/command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::program {
namespace {

namespace fs = std::filesystem;

// Runs the built program, with its standard output and standard error apart.
korvane::testing::ProcessRun run_korvane(std::vector<std::string> args) {
  // The tests pass just the user's arguments, so the program path has to go in front. The vector
  // is taken by value, which keeps this insert out of the caller's case table.
  args.insert(args.begin(), KORVANE_BINARY);
  // Without a display, even where the tests themselves run under one: the window road must
  // then fail with its reason instead of opening a window.
  return korvane::testing::run_process(
      std::move(args), {.standard_error = korvane::testing::StandardError::capture,
                        .environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}});
}

// Compared as the whole of standard error, so the quotes around the message and the final newline
// count too.
constexpr std::string_view kNoWindowError =
    "Error: \"Korvane could not start: no display: the DISPLAY environment variable is not set\"\n";
constexpr std::string_view kUsageErrorLine =
    "Error: \"Usage: korvane --acceptance-smoke --output-dir <existing-directory>\"\n";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison in the caller.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --version and --help count only as the sole argument and in exact spelling. In the other window
// cases the first argument is handed on untouched, spaces included, and a second one is dropped:
// {"--version", "--help"} gives OpenWindow{"--version"}. --acceptance-smoke in first place never
// falls back to the window; a wrong count or option name is a usage error, while an empty
// directory name is still accepted at this stage.
TEST(ChooseRoad, EachCommandLineTakesItsRoad) {
  struct Case {
    std::vector<std::string> args;
    program::Road road;
  };
  const std::vector<Case> cases = {
      {{}, OpenWindow{}},
      {{"--version"}, PrintText{kVersionText}},
      {{"--help"}, PrintText{kUsageText}},
      {{"--version", "--help"}, OpenWindow{"--version"}},
      {{"--help", "x"}, OpenWindow{"--help"}},
      {{"--VERSION"}, OpenWindow{"--VERSION"}},
      {{"-version"}, OpenWindow{"-version"}},
      {{"rtsp://camera.example/stream"}, OpenWindow{"rtsp://camera.example/stream"}},
      {{" capture.pcap "}, OpenWindow{" capture.pcap "}},
      {{"--acceptance-smoke", "--output-dir", "out"}, AcceptanceSmoke{"out"}},
      {{"--acceptance-smoke", "--output-dir", ""}, AcceptanceSmoke{""}},
      {{"--acceptance-smoke"}, AcceptanceUsageError{}},
      {{"--acceptance-smoke", "--output-dir"}, AcceptanceUsageError{}},
      {{"--acceptance-smoke", "--output", "out"}, AcceptanceUsageError{}},
      {{"--acceptance-smoke", "--output-dir", "out", "more"}, AcceptanceUsageError{}},
      {{"--acceptance-smoke", "out"}, AcceptanceUsageError{}},
  };
  for (const auto& c : cases) {
    // The cases share one expectation, so the trace is what tells which arguments failed.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(program::choose_road(c.args), c.road);
  }
}

TEST(DebugForm, QuotesAndEscapesLikeADebugString) {
  struct Case {
    std::string message;
    std::string expected;
  };
  // The NUL case needs its explicit length 5, because building from the bare literal would stop at
  // the NUL. The spaces after \x07 and \x1b end those escapes; without them the next letters, e
  // and d, would be read as more hex digits.
  const std::vector<Case> cases = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::string("nul\0x", 5), "\"nul\\0x\""},
      {"bell\x07 esc\x1b del\x7f", "\"bell\\u{7} esc\\u{1b} del\\u{7f}\""},
      {"c1 \xC2\x85 kept \xC2\xA0", "\"c1 \\u{85} kept \xC2\xA0\""},
      {"it's — ok ×", "\"it's — ok ×\""},
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(program::debug_form(c.message), c.expected);
  }
}

TEST(AcceptanceSmokeError, WrapsTheRunsText) {
  EXPECT_EQ(program::acceptance_smoke_error("exported artifact diagnosis.md was empty").message,
            "Korvane acceptance smoke failed: exported artifact diagnosis.md was empty");
}

TEST(MainErrorExit, AnswerThatCannotBeWrittenIsAnError) {
  // /dev/full opens normally and fails writes with "No space left on device". Because stdio
  // buffers a short text, the error may not appear until a flush, so the exit status must take the
  // flush into account.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  const std::vector<std::string> args = {"--version"};
  EXPECT_EQ(program::main_error_exit(args, full, err), 1);
  // The stream was just written to, so it must be repositioned before it can be read, and the line
  // starts at the beginning.
  std::rewind(err);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_STREQ(line, "Error: \"failed to write standard output: No space left on device\"\n");
  std::fclose(full);
  std::fclose(err);
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body, so no test runs with an empty
    // dir_.
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
  }

  // Directory iteration has no fixed order, so the names are sorted to be comparable with a
  // literal list.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  korvane::testing::TempFolder folder_{"korvane-cli"};
  fs::path dir_;
};

TEST_F(ProgramTest, VersionAndHelpPrintTheirTexts) {
  const auto version = run_korvane({"--version"});
  EXPECT_EQ(version.status, 0);
  // The number is spelled out here instead of taken from kVersionText, so a version change has to
  // be made here as well.
  EXPECT_EQ(version.output, "korvane 1.0.8\n");
  EXPECT_EQ(version.errors, "");

  const auto help = run_korvane({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output,
            "Korvane\n\nUsage: korvane [<rtsp://url> | <capture.pcap|.pcapng|.kvsession> | "
            "--acceptance-smoke --output-dir <dir> | --version | --help]\n");
  EXPECT_EQ(help.errors, "");
}

TEST_F(ProgramTest, AcceptanceSmokeWritesTheSetAndPrintsTheReport) {
  const auto run = run_korvane({"--acceptance-smoke", "--output-dir", dir_.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The printed report is the file's content plus one newline.
  EXPECT_EQ(run.output, read(dir_ / "report.json") + "\n");
  // The match spans several lines, so it also pins the order of the keys and the two-space indent.
  EXPECT_THAT(run.output, ::testing::HasSubstr("\"verdict_boundary\": \"TRANSPORT\",\n  \"findings\": 3,\n"
                                            "  \"access_units\": 64,"));
  EXPECT_EQ(names(), (std::vector<std::string>{"diagnosis.html", "diagnosis.json", "diagnosis.md", "diagnosis.pdf",
                                               "report.json", "sample.kvsession"}));

  // A second run replaces every file.
  fs::resize_file(dir_ / "diagnosis.pdf", 0);
  // The PDF was cut to zero bytes just before, so a size above zero afterwards proves it was
  // written again. Equal output means the report must not hold anything that varies between runs,
  // such as a time.
  const auto again = run_korvane({"--acceptance-smoke", "--output-dir", dir_.string()});
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(again.output, run.output);
  EXPECT_GT(fs::file_size(dir_ / "diagnosis.pdf"), 0u);
}

TEST_F(ProgramTest, FailuresGiveOneErrorLineAndStatusOne) {
  // The quotes in the name make the error line show the escaping: each one comes out as \" inside
  // the quoted message.
  const std::string missing = (dir_ / "no \"such\" dir").string();
  std::ofstream(dir_ / "diagnosis.md") << "kept";
  // The mode becomes owner-read alone, which makes the write fail for an ordinary user. Root would
  // not be stopped by it, so this case depends on the tests not running as root.
  fs::permissions(dir_ / "diagnosis.md", fs::perms::owner_read);
  const std::string read_only = (dir_ / "diagnosis.md").string();

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--acceptance-smoke", "--output-dir", missing},
       "Error: \"Korvane acceptance smoke failed: output directory does not exist: " + dir_.string() +
           "/no \\\"such\\\" dir\"\n"},
      {{"--acceptance-smoke", "--output-dir", dir_.string()},
       "Error: \"Korvane acceptance smoke failed: failed to write " + read_only + ": permission denied\"\n"},
      {{"--acceptance-smoke"}, std::string(kUsageErrorLine)},
      {{"--acceptance-smoke", "--output-dir"}, std::string(kUsageErrorLine)},
      {{"--acceptance-smoke", "--out", dir_.string()}, std::string(kUsageErrorLine)},
      {{"--acceptance-smoke", "--output-dir", dir_.string(), "extra"}, std::string(kUsageErrorLine)},
      {{}, std::string(kNoWindowError)},
      {{"rtsp://camera.example/stream"}, std::string(kNoWindowError)},
      {{"--version", "--help"}, std::string(kNoWindowError)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto run = run_korvane(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.err);
  }
  // The read-only run stopped after the JSON report and left the rest alone.
  EXPECT_EQ(names(), (std::vector<std::string>{"diagnosis.json", "diagnosis.md"}));
  // The old text must survive, so the failed write may not truncate the file first.
  EXPECT_EQ(read(dir_ / "diagnosis.md"), "kept");
}

// Starts the program directly because run_korvane clears DISPLAY, and a display that is set but
// unreachable has its own message. No X server may be listening on :987. The message quotes the
// display name, so those inner quotes appear escaped in the error line.
TEST(WindowRoad, DisplayThatCannotBeReachedIsAnEntryError) {
  const auto run = korvane::testing::run_process(
      {KORVANE_BINARY, "rtsp://camera.example/stream"},
      {.standard_error = korvane::testing::StandardError::capture,
       .environment = {"DISPLAY=:987", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors,
            "Error: \"Korvane could not start: no display: cannot connect to the X display \\\":987\\\"\"\n");
}

}  // namespace
}  // namespace korvane::program
