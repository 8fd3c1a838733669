/*
 * Checks the texts and flags behind two cards: the stream's specification and the inspector for a
 * single access unit. Both turn domain data and an English catalog into rows of label, value and
 * display flags, and the tests mostly compare the values as one ordered list. Row positions
 * therefore matter: a row added or moved shifts the expected lists and the indexed checks alike.
 * The inspector tests also cover which unit is picked, its badges, and the limits on packet ids
 * and warnings.
 */
#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"
#include "ui/gop/unit_figures.hpp"

namespace korvane::ui::gop {
namespace {

orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

// Keeps the values in row order and drops labels and flags, which need checks of their own.
std::vector<std::string> values(const std::vector<FactRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.value);
  return out;
}

TEST(SpecCard, NothingKnownShowsTheFallbacks) {
  const domain::StreamSession session;
  // Missing data does not remove rows: all eight stay, most with a dash. The codec is left blank,
  // the bit depth reads 8 and the counters read 0.
  EXPECT_EQ(values(spec_rows(session, english())),
            (std::vector<std::string>{"", "\u2014", "\u2014 / \u2014", "\u2014 \u00b7 8-bit", "\u2014 \u00b7 \u2014 ref",
                                      "\u2014 (SDP: \u2014, In-Band: \u2014)", "\u2014 (0 IDRs \u00b7 0/0)", "\u2014"}));
}

TEST(SpecCard, KnownValues) {
  domain::StreamSession session;
  // This is a reference into the session, so the later reset of the GOP duration reaches the next
  // spec_rows call.
  domain::VideoStreamSpec& spec = session.video_spec;
  spec.codec = "H264";
  spec.width = 1920;
  spec.height = 1080;
  spec.profile = "High";
  spec.level = "4.1";
  spec.chroma_format = "4:2:0";
  spec.bit_depth = 10;
  spec.fps_estimate = 25;
  spec.ref_frames = 1;
  spec.parameter_sets = {"SPS", "PPS"};
  spec.sps_in_sdp = true;
  spec.gop_frames = 50;
  spec.gop_ms = 2000;
  spec.idr_count = 3;
  spec.corrupted_frames = 12;
  spec.total_frames = 150;
  session.annex_b.resize(2048);
  const auto rows = spec_rows(session, english());
  // 2000 ms becomes 2.00s, 12/150 is corrupted over total frames, and 2048 bytes are 2.0 KB.
  EXPECT_EQ(values(rows), (std::vector<std::string>{"H264", "1920\u00d71080", "High / 4.1", "4:2:0 \u00b7 10-bit",
                                                     "25.00 fps \u00b7 1 ref", "SPS + PPS (SDP: \u2713, In-Band: \u2014)",
                                                     "50f / 2.00s (3 IDRs \u00b7 12/150)", "2.0 KB"}));
  EXPECT_EQ(rows[0].label, "Codec");
  // Rows 5 and 6, the parameter sets and the GOP, are the ones marked long. The last row has no
  // hairline.
  EXPECT_TRUE(rows[5].long_value);
  EXPECT_TRUE(rows[6].long_value);
  EXPECT_FALSE(rows[4].long_value);
  EXPECT_FALSE(rows[7].hairline);
  // With a known frame count, a missing duration reads as 0.00s. The dash seen in the fallback
  // test stands for the whole GOP figure.
  spec.gop_ms.reset();
  EXPECT_EQ(spec_rows(session, english())[6].value, "50f / 0.00s (3 IDRs \u00b7 12/150)");
}

TEST(SpecCard, AnnexBSize) {
  struct Case { std::size_t bytes; const char* text; };
  // Bytes turn into KB at exactly 1024, and zero is shown as a dash, not as 0 B.
  for (const Case c : {Case{0, "\u2014"}, Case{1, "1 B"}, Case{1023, "1023 B"}, Case{1024, "1.0 KB"}, Case{46100, "45.0 KB"}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(annex_b_size_text(c.bytes), c.text);
  }
}

domain::AccessUnitFrame unit(std::uint64_t index) {
  domain::AccessUnitFrame u;
  u.index = index;
  return u;
}

TEST(UnitInspector, PicksTheSelectedElseTheFirstUnit) {
  const std::vector<domain::AccessUnitFrame> units{unit(0), unit(1), unit(2)};
  // The result points into the caller's vector, so it lasts no longer than that vector. A
  // selection that matches no unit falls back to the first, and an empty list gives null.
  EXPECT_EQ(inspected_unit(units, 2), &units[2]);
  EXPECT_EQ(inspected_unit(units, 3), &units[0]);
  EXPECT_EQ(inspected_unit(units, std::nullopt), &units[0]);
  EXPECT_EQ(inspected_unit({}, 0), nullptr);
}

TEST(UnitInspector, StatusBadgeFirstMatchWins) {
  struct Case { bool loss, corrupted; const char* text; orvex::Tone tone; };
  // The first case sets both flags to show that loss outranks corruption.
  for (const Case c : {Case{true, true, "PACKET LOSS", orvex::Tone::danger},
                       Case{false, true, "CORRUPTED CASCADE", orvex::Tone::warning},
                       Case{false, false, "CLEAN", orvex::Tone::success}}) {
    SCOPED_TRACE(c.text);
    domain::AccessUnitFrame u = unit(12);
    u.kind = domain::FrameKind::PredictedP;
    u.local_loss = c.loss;
    u.gop_corrupted = c.corrupted;
    EXPECT_EQ(unit_badges(u, english()),
              (std::vector<UnitBadge>{{"#12", orvex::Tone::accent}, {"P", orvex::Tone::neutral}, {c.text, c.tone}}));
  }
}

TEST(UnitInspector, RowsPacketIdsAndWarnings) {
  domain::AccessUnitFrame u = unit(12);
  u.offset_ms = 480.4;
  u.rtp_timestamp = 36120;
  u.total_bytes = 3482;
  u.packet_count = 3;
  u.nal_summary = "FU-A(IDR) x3";
  u.packet_ids = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
  u.warnings = {"first", "second", "third"};
  const auto rows = unit_rows(u, english());
  // The offset keeps one decimal here, while the chart's info line rounds to whole milliseconds. A
  // unit without its own parameter set reads Inherited, and six of the nine packet ids are listed.
  EXPECT_EQ(values(rows), (std::vector<std::string>{"+480.4 ms \u00b7 36120", "3482 B (3.4 KB \u00b7 3 RTP)", "FU-A(IDR) x3",
                                                     "Inherited", "p1, p2, p3, p4, p5, p6"}));
  EXPECT_FALSE(rows[3].monospace);
  EXPECT_FALSE(rows[4].hairline);
  // Two of the three warnings are shown, each with a leading mark.
  EXPECT_EQ(unit_warning_lines(u), (std::vector<std::string>{"! first", "! second"}));
  u.has_parameter_set = true;
  u.packet_ids.clear();
  u.warnings.clear();
  EXPECT_EQ(unit_rows(u, english())[3].value, "SPS + PPS");
  // The packet id row stays in place when there are no ids, so row indexes do not depend on the
  // data.
  EXPECT_EQ(unit_rows(u, english())[4].value, "");
  EXPECT_TRUE(unit_warning_lines(u).empty());
}

}  // namespace
}  // namespace korvane::ui::gop
