/*
 * Checks the Markdown report for layout on the sample sessions and for containment when session
 * texts carry markup, table bars, line breaks or shell syntax. Small readers take the report apart
 * again: fenced_blocks and table_rows return the command blocks and comparison rows, and
 * outside_code leaves the text where markup could take effect. Command bodies then go through
 * split_as_bash_would, to see which arguments a pasted command would yield. The last tests pin the
 * escaping helpers on short strings.
 */
#include "backend/export/markdown_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "backend/export/markdown_text.hpp"
#include "backend/export/recipes.hpp"
#include "backend/export/summary_prompt.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "hostile_session.hpp"
#include "shell_split.hpp"

namespace korvane::backend::exports {
namespace {

using domain::StreamSession;
using ::testing::HasSubstr;

// One fenced block: the opening run of backticks, the rest of that line, and the lines in between
// joined by newlines, with none after the last.
struct FencedBlock {
  std::string fence;
  std::string info;
  std::string body;
};

// The fenced blocks of a Markdown text, read the way CommonMark reads them: a block closes
// at a line of at least as many backticks as opened it.
std::vector<FencedBlock> fenced_blocks(const std::string& text) {
  std::vector<FencedBlock> blocks;
  std::size_t pos = 0;
  std::optional<FencedBlock> open;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    // On a last line without a newline, end is npos and the oversized count makes substr stop at
    // the end of the text.
    const std::string line = text.substr(pos, end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    // npos here means a line of nothing but backticks, or an empty one; run is then the line's
    // length, so 0 for an empty line.
    const std::size_t ticks = line.find_first_not_of('`');
    const std::size_t run = ticks == std::string::npos ? line.size() : ticks;
    if (!open && run >= 3) {
      open = FencedBlock{line.substr(0, run), line.substr(run), ""};
    } else if (open && run >= open->fence.size() && ticks == std::string::npos) {
      // Each body line was added with a newline; dropping the last one lets the body equal the
      // recipe's command exactly.
      if (!open->body.empty()) open->body.pop_back();
      blocks.push_back(*open);
      open.reset();
    } else if (open) {
      open->body += line + "\n";
    }
  }
  // A block still open at the end of the text is left out, so a missing closing fence shows up as
  // a short count.
  return blocks;
}

// Reads the first table only: the rows start after the separator line and stop at the first line
// that doesn't begin with a bar and a space. Each row must end in a newline.
std::vector<std::string> table_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t pos = text.find("| --- |");
  if (pos == std::string::npos) return rows;
  pos = text.find('\n', pos) + 1;
  while (text.compare(pos, 2, "| ") == 0) {
    const std::size_t end = text.find('\n', pos);
    rows.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return rows;
}

TEST(MarkdownReport, WithoutBaselineThePromptIsFollowedByTheRecipes) {
  const StreamSession field = domain::samples::field_sample();
  const std::string report = render_markdown_report(field, std::nullopt);
  const std::string prompt = ai_context_prompt(field);
  ASSERT_TRUE(report.starts_with(prompt));
  EXPECT_EQ(report.find("## A/B Comparison vs Baseline A"), std::string::npos);
  // 43 is the length of the expected text, which stops just before the first recipe's title.
  EXPECT_EQ(report.substr(prompt.size(), 43), "\n## Ready-to-Run Verification Recipes\n\n### ");
  EXPECT_TRUE(report.ends_with("tcp\n```\n"));
}

TEST(MarkdownReport, FieldSampleAgainstBaselineHasTheTenRowTableAndFiveCommandBlocks) {
  const StreamSession field = domain::samples::field_sample();
  const StreamSession baseline = domain::samples::baseline_sample();
  const std::string report = render_markdown_report(field, baseline);
  // The argument order is reversed between the two calls: compare_sessions takes the baseline
  // first, render_markdown_report the active session first.
  const auto comparison = domain::compare::compare_sessions(baseline, field);

  EXPECT_THAT(report, HasSubstr("\n## A/B Comparison vs Baseline A\n- **Summary**: " + comparison.summary +
                                "\n\n| Category | Metric | Baseline A | Active B | Delta |\n| --- | --- | --- | --- | --- |\n"));
  const auto rows = table_rows(report);
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = comparison.rows[i];
    // The expected row is built from unescaped values, so this holds only while the samples
    // contain nothing that needs escaping.
    EXPECT_EQ(rows[i], "| " + std::string(row.category) + " | " + row.metric + " | " + row.baseline + " | " +
                           row.active + " | " + std::string(domain::compare::to_text(row.delta)) + " |");
  }

  const auto recipes = verification_recipes(field);
  const auto blocks = fenced_blocks(report);
  ASSERT_EQ(blocks.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_THAT(report, HasSubstr("\n\n### " + std::string(recipes[i].tool) + " — " + recipes[i].title + "\n" +
                                  recipes[i].description + "\n```bash\n"));
    EXPECT_EQ(blocks[i].fence, "```");
    EXPECT_EQ(blocks[i].info, "bash");
    EXPECT_EQ(blocks[i].body, recipes[i].command);
  }
  // The fifth block is YAML although its fence says bash, so the tests never split it as a
  // command.
  EXPECT_EQ(blocks[4].body, "streams:\n  camera_main:\n    - ffmpeg:rtsp://<USER>:<PASS>@ipcam.example.com:554/"
                            "Streaming/Channels/101#video=copy#raw=-rtsp_transport tcp");

  // The commands as pasted from the report split with the URL as one argument.
  const std::string url = "rtsp://<USER>:<PASS>@ipcam.example.com:554/Streaming/Channels/101";
  // Unquoted, the angle brackets of the placeholders would be redirections to bash; the argument
  // count and the whole URL at index 7 show that quoting holds.
  const auto ffmpeg = testing::split_as_bash_would(blocks[0].body);
  ASSERT_EQ(ffmpeg.arguments.size(), 15u);
  EXPECT_EQ(ffmpeg.arguments[7], url);
  const auto gst = testing::split_as_bash_would(blocks[3].body);
  ASSERT_FALSE(gst.arguments.empty());
  EXPECT_EQ(gst.arguments[1], "location=" + url);
}

TEST(MarkdownReport, HostileSessionStaysInsideItsCellsAndFences) {
  StreamSession active = testing::hostile_session();
  domain::ProbeSource::LiveRtsp live;
  // Command substitution in both spellings, both kinds of quote, a bar and a line break: each
  // could end a shell word, a table cell or a line.
  live.sanitized_url = "rtsp://cam.example/a$(touch pwned)`touch pwned2`\"'|b\nc";
  active.source.value = live;
  active.video_spec.codec = "H264|x\ny";
  const std::string report = render_markdown_report(active, domain::samples::baseline_sample());
  EXPECT_EQ(report.find(testing::kCanaryPassword), std::string::npos);
  const auto rows = table_rows(report);
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& row : rows) {
    // Five cells: six unescaped bars.
    std::size_t bars = 0;
    // A bar after a backslash is cell text: "| a\|b |" counts 2, not 3. The test for i == 0 keeps
    // row[i - 1] inside the string.
    for (std::size_t i = 0; i < row.size(); ++i) bars += row[i] == '|' && (i == 0 || row[i - 1] != '\\');
    EXPECT_EQ(bars, 6u) << row;
  }
  const auto blocks = fenced_blocks(report);
  ASSERT_EQ(blocks.size(), 5u);
  // Stops at four because the last block is not a shell command.
  for (std::size_t i = 0; i < 4; ++i) {
    const auto split = testing::split_as_bash_would(blocks[i].body);
    EXPECT_EQ(split.status, 0) << blocks[i].body;
    // A substitution that ran would have left a file behind through its touch.
    EXPECT_TRUE(split.files_left.empty()) << blocks[i].body;
  }
  const auto ffmpeg = testing::split_as_bash_would(blocks[0].body);
  // The same 15 arguments as for the field sample, so the planted URL has not split into further
  // words.
  ASSERT_EQ(ffmpeg.arguments.size(), 15u);
  EXPECT_EQ(ffmpeg.arguments[6], "-i");
  const std::string& url = ffmpeg.arguments[7];
  // The dollar sign is percent-encoded as %24, while the parenthesis stays as it is.
  EXPECT_TRUE(url.starts_with("rtsp://<USER>:<PASS>@cam.example/a%24(touch")) << url;
  EXPECT_EQ(url.find_first_of("$`\"' \n"), std::string::npos) << url;
  const auto gst = testing::split_as_bash_would(blocks[3].body);
  ASSERT_GE(gst.arguments.size(), 2u);
  EXPECT_EQ(gst.arguments[1], "location=" + url);
}

// The lines outside fenced blocks with their code spans taken out, read the way CommonMark
// reads them: a span closes at the next run of exactly as many backticks as opened it.
std::string outside_code(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  std::size_t open_fence = 0;
  while (pos < text.size()) {
    // Clamping to the text's size handles a last line without a newline; pos then passes the end
    // and the loop stops.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t run = std::min(line.find_first_not_of('`'), line.size());
    if (open_fence == 0 && run >= 3) {
      open_fence = run;
      continue;
    }
    if (open_fence > 0) {
      // A closing fence is at least as long as the opening one and has nothing after the
      // backticks; any other line in the block is skipped.
      if (run >= open_fence && run == line.size()) open_fence = 0;
      continue;
    }
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] != '`') {
        out += line[i++];
        continue;
      }
      const std::size_t ticks = std::min(line.find_first_not_of('`', i), line.size()) - i;
      std::size_t close = i + ticks;
      bool closed = false;
      // Looks for the closing run on this line only. For "``a`b``" the opening run is 2 long, the
      // single backtick at index 3 is passed over, and the run at index 5 closes the span.
      while ((close = line.find('`', close)) != std::string::npos) {
        const std::size_t length = std::min(line.find_first_not_of('`', close), line.size()) - close;
        if (length == ticks) {
          closed = true;
          break;
        }
        close += length;
      }
      // Backticks with no partner are plain text, so they are kept and reading goes on right
      // behind them, where markup still counts.
      if (!closed) {
        out += line.substr(i, ticks);
        i += ticks;
        continue;
      }
      i = close + ticks;
    }
    out += '\n';
  }
  return out;
}

// Markup sent by a camera (reason phrase, Server header, SDP lines, controls) or found in a
// capture reaches the summary only as text outside code spans, and unchanged inside them.
TEST(MarkdownReport, CameraMarkupIsInertOutsideCodeSpans) {
  const std::string markup = "<script>alert(1)</script>\"><img src=x onerror=alert(2)>";
  // Angle brackets become entities; quotes, parentheses and equals signs stay, since they start no
  // tag by themselves.
  const std::string inert = "&lt;script&gt;alert(1)&lt;/script&gt;\"&gt;&lt;img src=x onerror=alert(2)&gt;";
  struct Case {
    std::string name;
    // Changes a fresh copy of the field sample, so the cases cannot affect one another.
    std::function<void(StreamSession&)> plant;
    std::string expected;  // where the camera's text must show, as written there
  };
  const Case cases[] = {
      {"reason phrase in the handshake list",
       [&](StreamSession& s) { s.handshake.at(1).summary = "200 " + markup; }, "**: 200 " + inert},
      {"method label of a replayed step", [&](StreamSession& s) { s.handshake.at(1).stage_label = markup; },
       "**" + inert + "**"},
      {"finding title and detail, verdict line",
       [&](StreamSession& s) {
         // Leaves the planted finding as the only one in the session.
         s.findings.clear();
         domain::DiagnosticFinding f;
         f.id = "live-handshake-failure";
         f.severity = domain::Severity::Error;
         f.boundary = domain::FailureBoundary::Control;
         f.confidence = 95;
         f.title = "Server " + markup;
         f.detail = "DESCRIBE failed: " + markup + " & more";
         // This ampersand stays bare in the expected line while the one in the detail becomes
         // "&amp;": the fix text is written without escaping.
         f.fix_action = "Inspect the Wire & RTP transcript for the first non-200 status code.";
         s.findings.push_back(f);
       },
       "**Server " + inert + "** (95%): DESCRIBE failed: " + inert + " &amp; more -> Fix: Inspect the Wire & RTP"},
      {"codec in the healthy verdict", [&](StreamSession& s) { s.video_spec.codec = markup; }, ""},
      {"media type of a track", [&](StreamSession& s) { s.sdp_tracks.at(0).media = markup; }, " " + inert + " `"},
      {"control and fmtp inside code spans",
       [&](StreamSession& s) {
         // CommonMark does not decode entities inside a code span, so escaped text would show its
         // entities there; the markup must appear unchanged.
         s.sdp_tracks.at(0).control = "trackID=1" + markup;
         s.sdp_tracks.at(0).fmtp = markup;
       },
       "fmtp=`" + markup + "`"},
      {"backticks in a code span cannot end it",
       [&](StreamSession& s) {
         // The longest run inside is 2, so the span needs 3 backticks, and the padding spaces keep
         // the value's own outer backticks apart from them.
         s.sdp_tracks.at(0).fmtp = "`" + markup + "``";
         s.transport_used = "RTP/AVP`" + markup;
       },
       "fmtp=``` `" + markup + "`` ```"},
      {"dual transport status",
       [&](StreamSession& s) {
         // The optional has to hold a summary before its field can be set.
         s.dual_transport = domain::DualTransportSummary{};
         s.dual_transport->tcp_status = "SETUP failed (404) on m0-pt" + markup;
       },
       "TCP=SETUP failed (404) on m0-pt" + inert},
      {"comparison cell", [&](StreamSession& s) { s.video_spec.codec = markup + "|x"; },
       inert + "\\|x"},
  };
  for (const auto& c : cases) {
    StreamSession active = domain::samples::field_sample();
    c.plant(active);
    const std::string report = render_markdown_report(active, domain::samples::baseline_sample());
    // The placeholders in the commands contain angle brackets too, but they sit in fenced blocks,
    // which outside_code drops.
    EXPECT_EQ(outside_code(report).find('<'), std::string::npos) << c.name << "\n" << report;
    EXPECT_THAT(report, HasSubstr(c.expected)) << c.name;
    // The prompt copied as plain text keeps the camera's words as they are.
    EXPECT_EQ(ai_context_prompt(active).find("&lt;"), std::string::npos) << c.name;
  }
}

TEST(MarkdownReport, OrdinaryTextsAreWrittenAsBefore) {
  for (const StreamSession& session : {domain::samples::field_sample(), domain::samples::baseline_sample()}) {
    // Nothing in the samples' prompts may change under Markdown escaping, so both forms have to be
    // identical.
    EXPECT_EQ(ai_context_prompt(session, PromptMarkup::markdown), ai_context_prompt(session));
  }
  EXPECT_EQ(markdown_inert_text("Inspect the Wire & RTP transcript"), "Inspect the Wire &amp; RTP transcript");
  EXPECT_EQ(markdown_inert_text("plain — text 200 OK"), "plain — text 200 OK");
}

TEST(MarkdownReport, CellsAndFences) {
  // A carriage return with its line feed becomes one space, and so does either one alone.
  EXPECT_EQ(markdown_inert_text("a|b\r\nc\nd\re"), "a\\|b c d e");
  EXPECT_EQ(markdown_inert_text("plain — text"), "plain — text");
  // The ampersand of an entity is escaped as well, so the text shows as typed; the entities made
  // from the brackets are not escaped a second time.
  EXPECT_EQ(markdown_inert_text("<b>&amp;|"), "&lt;b&gt;&amp;amp;\\|");
  EXPECT_EQ(markdown_fence("no ticks"), "```");
  // A fence is one backtick longer than the longest run in the text, with a minimum of three: the
  // run of 3 here gives 4, the run of 5 below gives 6.
  EXPECT_EQ(markdown_fence("one ` two `` three ```"), "````");
  EXPECT_EQ(markdown_fence("`````"), "``````");
  EXPECT_EQ(markdown_code_span("H264"), "`H264`");
  // The longest run of 2 asks for 3 backticks, with no padding because neither end of the text is
  // a backtick.
  EXPECT_EQ(markdown_code_span("a`b``c"), "```a`b``c```");
  // A leading backtick would merge with the delimiter, so a space goes in on both sides;
  // CommonMark strips that pair when it renders.
  EXPECT_EQ(markdown_code_span("`x"), "`` `x ``");
}

}  // namespace
}  // namespace korvane::backend::exports
