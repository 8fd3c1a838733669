/*
 * Turns one session into the texts, tones and icons of four tiles and draws nothing itself.
 * kpi_tiles runs the four builders, and each reads the session on its own, so none depends on
 * another having run. Optional figures pass through small formatters that put a dash where a value
 * is missing, so a tile keeps its shape while data is incomplete. The tone carries the judgement
 * for startup, loss and transport, while the video tile keeps the accent tone whatever the session
 * holds.
 */
#include "ui/overview/kpi_tiles.hpp"

#include "common/ascii.hpp"
#include "common/decimal.hpp"

namespace korvane::ui::overview {
namespace {

using orvex::Tone;

constexpr std::string_view kDash = "\u2014";

std::string or_dash(const std::optional<std::string>& text) { return text ? *text : std::string(kDash); }

std::string ms_or_dash(const std::optional<double>& ms) {
  return ms ? common::fixed(*ms, 0) + " ms" : std::string(kDash);
}

// 25 frames over 1000 ms read "25f (1.00s)". Without a frame count the whole text is a dash, even
// when a duration is known.
std::string gop_text(const domain::VideoStreamSpec& spec) {
  if (!spec.gop_frames) return std::string(kDash);
  const double seconds = spec.gop_ms ? *spec.gop_ms / 1000 : 0.0;
  return std::to_string(*spec.gop_frames) + "f (" + common::fixed(seconds, 2) + "s)";
}

}  // namespace

KpiTile video_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog) {
  const domain::VideoStreamSpec& spec = session.video_spec;
  KpiTile tile;
  tile.title = catalog.lookup("ov.kpi_video");
  tile.icon = 129;
  // The resolution wins; the codec stands in only when the session has none, and may then appear
  // as both value and badge.
  tile.value = session.resolution_text().value_or(spec.codec);
  tile.badge = spec.codec.empty() ? "VIDEO" : spec.codec;
  tile.tone = Tone::accent;
  const std::string fps = spec.fps_estimate ? common::fixed(*spec.fps_estimate, 1) + " fps" : std::string(kDash) + " fps";
  tile.detail = or_dash(spec.profile) + " · " + fps + " · " + or_dash(spec.chroma_format);
  return tile;
}

KpiTile startup_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog) {
  const domain::VideoStreamSpec& spec = session.video_spec;
  KpiTile tile;
  tile.title = catalog.lookup("ov.kpi_startup");
  tile.icon = 177;
  tile.badge = "IDR";
  // Tests for presence and not for a non-zero number, so a measured 0 ms counts as a success.
  if (const auto idr = spec.time_to_first_idr_ms) {
    tile.value = common::fixed(*idr, 0) + " ms";
    // The tone follows the exact time: 400.4 ms reads "400 ms" but is late.
    tile.tone = *idr <= 400 ? Tone::success : Tone::warning;
  } else {
    tile.value = catalog.lookup("ov.no_idr");
    tile.tone = Tone::danger;
  }
  tile.detail = "RTP " + ms_or_dash(spec.time_to_first_rtp_ms) + " · GOP " + gop_text(spec);
  return tile;
}

KpiTile rtp_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog) {
  KpiTile tile;
  tile.title = catalog.lookup("ov.kpi_rtp");
  tile.icon = 170;
  tile.value = common::fixed(session.loss_ratio_pct(), 2) + "%";
  const std::uint64_t lost = session.total_lost_packets();
  const std::string count = std::to_string(lost);
  const orvex::i18n::FormatArg args[] = {{"count", count}};
  tile.badge = catalog.lookup_format("ov.lost_badge", args);
  // Follows the packet count and not the percentage: a loss too small for two decimals still turns
  // the tile to danger.
  tile.tone = lost > 0 ? Tone::danger : Tone::success;
  tile.detail = std::to_string(session.received_rtp_packets()) + " pkts · " + common::fixed(session.peak_jitter_ms(), 1) +
                " ms · " + common::fixed(session.total_bitrate_kbps(), 0) + " kbps";
  return tile;
}

KpiTile transport_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog) {
  KpiTile tile;
  tile.title = catalog.lookup("ov.kpi_transport");
  tile.icon = 169;
  // A dual-transport result outranks transport_used; this branch returns early, so the text search
  // below runs only without one.
  if (const auto& dual = session.dual_transport) {
    const std::string tcp = std::to_string(dual->tcp_rtp_packets);
    const std::string udp = std::to_string(dual->udp_rtp_packets);
    tile.detail = "TCP: " + tcp + " pkts · UDP: " + udp + " pkts";
    if (dual->tcp_ok && !dual->udp_ok) {
      tile.value = "TCP";
      tile.badge = catalog.lookup("ov.udp_blocked");
      // TCP alone is a warning because UDP failed. The next branch is left with both working,
      // shown as TCP, or UDP alone.
      tile.tone = Tone::warning;
    } else if (dual->tcp_ok || dual->udp_ok) {
      tile.value = dual->tcp_ok ? "TCP" : "UDP";
      tile.badge = "OK";
      tile.tone = Tone::success;
    } else {
      tile.value = "NONE";
      tile.badge = "ERR";
      tile.tone = Tone::danger;
      tile.detail = "TCP: " + tcp + " · UDP: " + udp;
    }
    return tile;
  }
  // Uppercasing makes the search ignore case. TCP is tested first, so a text naming both reads
  // TCP.
  const std::string used = common::ascii_uppercase(session.transport_used);
  tile.value = used.find("TCP") != std::string::npos   ? "TCP"
               : used.find("UDP") != std::string::npos ? "UDP"
                                                       : std::string(kDash);
  tile.badge = "RTSP";
  tile.tone = Tone::accent;
  tile.detail = std::to_string(session.messages.size()) + " RTSP msgs";
  return tile;
}

std::array<KpiTile, 4> kpi_tiles(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog) {
  return {video_tile(session, catalog), startup_tile(session, catalog), rtp_tile(session, catalog),
          transport_tile(session, catalog)};
}

}  // namespace korvane::ui::overview
