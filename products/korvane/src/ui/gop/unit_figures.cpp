/*
 * Turns stream and unit records into the texts, badges and rows that the cards show, without
 * drawing anything. Small helpers each build one value with its own fallbacks, and spec_rows and
 * unit_rows put them in display order with the style flags. An absent optional becomes a dash in
 * most texts, so a row keeps its place when data is missing.
 */
#include "ui/gop/unit_figures.hpp"

#include <algorithm>

#include "common/decimal.hpp"
#include "ui/gop/chart_layout.hpp"

namespace korvane::ui::gop {
namespace {

constexpr std::string_view kMissing = "\u2014";
constexpr std::string_view kPresent = "\u2713";

std::string text_or_missing(const std::optional<std::string>& text) { return text ? *text : std::string(kMissing); }

// The separator goes in once there is text before it, so {"SPS", "PPS"} with " + " gives "SPS +
// PPS" and an empty list gives an empty string.
std::string joined(std::span<const std::string> parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// Rate and reference count fall back separately: 25 fps with no reference count reads "25.00 fps ·
// — ref".
std::string frame_rate_text(const domain::VideoStreamSpec& spec) {
  const std::string fps = spec.fps_estimate ? common::fixed(*spec.fps_estimate, 2) + " fps" : std::string(kMissing);
  const std::string refs = spec.ref_frames ? std::to_string(*spec.ref_frames) : std::string(kMissing);
  return fps + " \u00b7 " + refs + " ref";
}

std::string parameter_sets_text(const domain::VideoStreamSpec& spec) {
  const std::string sets = spec.parameter_sets.empty() ? std::string(kMissing) : joined(spec.parameter_sets, " + ");
  return sets + " (SDP: " + std::string(spec.sps_in_sdp ? kPresent : kMissing) + ", In-Band: " +
         std::string(spec.sps_in_band ? kPresent : kMissing) + ")";
}

// 50 frames, 2000 ms, 3 IDRs and 1 corrupted frame of 150 read "50f / 2.00s (3 IDRs · 1/150)". The
// frame count decides whether a cadence shows; with it but no duration the time reads 0.00s.
std::string gop_cadence_text(const domain::VideoStreamSpec& spec) {
  const std::string cadence =
      spec.gop_frames ? std::to_string(*spec.gop_frames) + "f / " + common::fixed(spec.gop_ms.value_or(0.0) / 1000.0, 2) + "s"
                      : std::string(kMissing);
  return cadence + " (" + std::to_string(spec.idr_count) + " IDRs \u00b7 " + std::to_string(spec.corrupted_frames) + "/" +
         std::to_string(spec.total_frames) + ")";
}

}  // namespace

// 1536 bytes give "1.5 KB", while 1023 stay "1023 B".
std::string annex_b_size_text(std::size_t bytes) {
  if (bytes >= 1024) return common::fixed(double(bytes) / 1024.0, 1) + " KB";
  if (bytes > 0) return std::to_string(bytes) + " B";
  return std::string(kMissing);
}

// The flags after the value are monospace, hairline and long_value, in that order; the last row
// turns the hairline off because nothing follows it. Labels are views rather than copies, so the
// catalog's text must outlive the rows. A missing bit depth is shown as 8.
std::vector<FactRow> spec_rows(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog) {
  const domain::VideoStreamSpec& spec = session.video_spec;
  return {
      {catalog.lookup("gop.kv_codec"), spec.codec},
      {catalog.lookup("gop.kv_resolution"), session.resolution_text().value_or(std::string(kMissing))},
      {catalog.lookup("gop.kv_profile"), text_or_missing(spec.profile) + " / " + text_or_missing(spec.level)},
      {catalog.lookup("gop.kv_chroma"),
       text_or_missing(spec.chroma_format) + " \u00b7 " + std::to_string(unsigned(spec.bit_depth.value_or(8))) + "-bit"},
      {catalog.lookup("gop.kv_fps"), frame_rate_text(spec)},
      {catalog.lookup("gop.kv_params"), parameter_sets_text(spec), true, true, true},
      {catalog.lookup("gop.kv_gop"), gop_cadence_text(spec), true, true, true},
      {catalog.lookup("gop.kv_annexb"), annex_b_size_text(session.annex_b.size()), true, false},
  };
}

// Uses `selected` as a position in the list. The result points into the caller's units and is
// valid only as long as they are.
const domain::AccessUnitFrame* inspected_unit(std::span<const domain::AccessUnitFrame> units,
                                              std::optional<std::uint64_t> selected) {
  if (units.empty()) return nullptr;
  if (selected && *selected < units.size()) return &units[*selected];
  return &units.front();
}

// Gives number, kind and status, in that order. Loss is tested first, so a unit that is both lost
// and corrupted shows the loss badge.
std::vector<UnitBadge> unit_badges(const domain::AccessUnitFrame& unit, const orvex::i18n::Catalog& catalog) {
  UnitBadge status{std::string(catalog.lookup("gop.badge_clean")), orvex::Tone::success};
  if (unit.local_loss) {
    status = {std::string(catalog.lookup("gop.badge_loss")), orvex::Tone::danger};
  } else if (unit.gop_corrupted) {
    status = {std::string(catalog.lookup("gop.badge_cascade")), orvex::Tone::warning};
  }
  return {{"#" + std::to_string(unit.index), orvex::Tone::accent},
          {std::string(kind_label(unit.kind)), orvex::Tone::neutral},
          std::move(status)};
}

// The min keeps first() within the span, which requires a count no larger than its size. Of nine
// ids the first six are shown, with no mark for the rest.
std::string packet_ids_text(std::span<const std::string> packet_ids) {
  return joined(packet_ids.first(std::min(packet_ids.size(), kShownPacketIds)), ", ");
}

// A unit of 2048 bytes in 3 packets has the size text "2048 B (2.0 KB · 3 RTP)".
std::vector<FactRow> unit_rows(const domain::AccessUnitFrame& unit, const orvex::i18n::Catalog& catalog) {
  return {
      {catalog.lookup("gop.kv_offset_ts"), "+" + common::fixed(unit.offset_ms, 1) + " ms \u00b7 " + std::to_string(unit.rtp_timestamp)},
      {catalog.lookup("gop.kv_size"),
       std::to_string(unit.total_bytes) + " B (" + common::fixed(double(unit.total_bytes) / 1024.0, 1) + " KB \u00b7 " +
           std::to_string(unit.packet_count) + " RTP)",
       true, true, true},
      {catalog.lookup("gop.kv_nal"), unit.nal_summary, true, true, true},
      {catalog.lookup("gop.kv_params"), unit.has_parameter_set ? "SPS + PPS" : "Inherited", false, true},
      {catalog.lookup("gop.kv_pkt_ids"), packet_ids_text(unit.packet_ids), true, false, true},
  };
}

std::vector<std::string> unit_warning_lines(const domain::AccessUnitFrame& unit) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::min(unit.warnings.size(), kShownWarnings); ++i) {
    lines.push_back("! " + unit.warnings[i]);
  }
  return lines;
}

}  // namespace korvane::ui::gop
