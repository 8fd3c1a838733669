/*
 * Renders sessions as the JSON report and checks the result twice over: as raw text, for layout,
 * key order and equality with the archive, and as parsed data, through Python's own JSON parser.
 * python_on_report saves a report, runs a short script on it and hands back what the script
 * printed, which the tests compare with an exact string. top_level_value cuts raw text instead, so
 * that formatting differences count too.
 */
#include "backend/export/json_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "backend/export/summary_prompt.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "domain/session_archive/session_archive.hpp"
#include "hostile_session.hpp"
#include "testing/process.hpp"

namespace korvane::backend::exports {
namespace {

using domain::StreamSession;
using korvane::testing::run_python;

// The value of a top-level key of a pretty document, as written.
std::string top_level_value(const std::string& doc, std::string_view key, std::string_view next_key) {
  // Two spaces after the line break match top-level keys only: nested keys are indented deeper,
  // and a line break inside a JSON string is escaped.
  const std::string open = "\n  \"" + std::string(key) + "\": ";
  // next_key must directly follow key, or the slice takes in the members between them.
  const std::string close = ",\n  \"" + std::string(next_key) + "\": ";
  const std::size_t start = doc.find(open);
  const std::size_t end = doc.find(close);
  if (start == std::string::npos || end == std::string::npos) return {};
  return doc.substr(start + open.size(), end - start - open.size());
}

// The script finds every object in doc as a list of key-value pairs, so it calls dict() at each
// level it looks into; the bare list shows the key order.
std::string python_on_report(const std::string& report, const std::string& script) {
  // CTest runs each test in its own process, in parallel: one file per test.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = ::testing::TempDir() + "report-" + test->name() + ".json";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Python opens it.
  std::ofstream(path, std::ios::binary) << report;
  const auto run = run_python("import json, sys\n"
                              "doc = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=lambda p: p)\n" +
                                  script,
                              {path});
  // ASSERT_EQ needs a void function, so a failed script is recorded here and its output still
  // returned.
  EXPECT_EQ(run.status, 0) << run.output;
  return run.output;
}

TEST(JsonReport, FieldSampleParsesWithItsKeysInOrderAndTheArchivesSessionObject) {
  const StreamSession field = domain::samples::field_sample();
  const std::string report = render_json_report(field);
  EXPECT_TRUE(report.starts_with("{\n  \"schema\": \"korvane.report.v2\",\n  \"product\": \"korvane\",\n"
                                 "  \"version\": \"1.0.8\",\n  \"verdictBoundary\": \""));
  EXPECT_TRUE(report.ends_with("\n}"));
  EXPECT_EQ(python_on_report(report, "print([k for k, _ in doc])"),
            "['schema', 'product', 'version', 'verdictBoundary', 'verdictHeadline', 'rootCause', 'nextAction', "
            "'session', 'aiPrompt']\n");

  const std::string archive = domain::session_archive::write_archive(field);
  const std::string from_report = top_level_value(report, "session", "aiPrompt");
  // Without this, two failed lookups would compare equal as empty strings.
  ASSERT_FALSE(from_report.empty());
  EXPECT_EQ(from_report, top_level_value(archive, "session", "annexBB64"));
  EXPECT_EQ(report, render_json_report(field));
}

TEST(JsonReport, VerdictAndPromptComeFromTheSession) {
  const std::string report = render_json_report(StreamSession::empty());
  EXPECT_EQ(python_on_report(report,
                             "d = dict(doc)\n"
                             "print(d['verdictBoundary'], '|', d['verdictHeadline'])\n"
                             "sys.stdout.write(d['aiPrompt'])\n"),
            "INCONCLUSIVE | Insufficient stream evidence\n" + ai_context_prompt(StreamSession::empty()));
}

TEST(JsonReport, QuotesBackslashesAndControlCharactersSurviveTheRoundTrip) {
  StreamSession session = domain::samples::field_sample();
  // Python's repr spells the control characters out, so the expected text can name them.
  session.messages.front().raw_redacted = "X-Odd: \"quoted\" \\ back\x01\x1f tab\t\r\nend";
  session.transport_used = "RTP/AVP/TCP \"x\"\\";
  const std::string report = render_json_report(session);
  EXPECT_EQ(python_on_report(report,
                             "d = dict(doc)\n"
                             "s = dict(d['session'])\n"
                             "m = dict(s['messages'][0])\n"
                             "sys.stdout.write(repr(m['raw_redacted']) + '\\n')\n"
                             "sys.stdout.write(repr('`RTP/AVP/TCP \"x\"\\\\`' in d['aiPrompt']))\n"),
            "'X-Odd: \"quoted\" \\\\ back\\x01\\x1f tab\\t\\r\\nend'\nTrue");
}

TEST(JsonReport, StoredCredentialsNeverReachTheReport) {
  const std::string report = render_json_report(testing::hostile_session());
  EXPECT_EQ(report.find(testing::kCanaryPassword), std::string::npos);
  EXPECT_EQ(report.find("YWRtaW46Q2FuYXJ5LVBhNTV3MHJk"), std::string::npos);
  // The header name has to remain with its value replaced; a report that dropped the messages
  // would pass the searches above.
  EXPECT_THAT(report, ::testing::HasSubstr("Authorization: <redacted>"));
  EXPECT_THAT(report, ::testing::HasSubstr("\"rtsp://cam.example/track1\""));
}

}  // namespace
}  // namespace korvane::backend::exports
