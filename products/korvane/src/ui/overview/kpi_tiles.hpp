#pragma once
// The four key-figure tiles of the overview: video bitstream, startup and GOP, RTP delivery
// and transport matrix, as texts, tones and icons.
#include <array>
#include <cstdint>
#include <string>

#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::ui::overview {

struct KpiTile {
  std::string title;
  std::uint8_t icon = 230;
  std::string value;
  std::string badge;
  orvex::Tone tone = orvex::Tone::accent;
  std::string detail;
  bool operator==(const KpiTile&) const = default;
};

KpiTile video_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog);
KpiTile startup_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog);
KpiTile rtp_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog);
KpiTile transport_tile(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog);
std::array<KpiTile, 4> kpi_tiles(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog);

}  // namespace korvane::ui::overview
