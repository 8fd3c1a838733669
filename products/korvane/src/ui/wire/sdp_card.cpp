// The SDP tracks card: the media tracks the camera announced, one framed row each.
#include "components/badge/badge.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "components/section_heading/widget.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/frame_box.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/wire/message_figures.hpp"
#include "ui/wire/wire_layout.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::wire {

using orvex::FontId;
using orvex::Ui;

void show_sdp_track(Ui& ui, const domain::SdpTrackSummary& track) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const kit::FrameBox box{.fill = theme.surface, .border = theme.border, .corner_radius = 7,
                                  .left = 10, .right = 10, .top = 7, .bottom = 7, .senses_hover = false};
  kit::frame_box(ui, box, [&](Ui& inner) {
    inner.set_item_spacing({inner.item_spacing().x, 3});
    {
      kit::WrappingRow row(inner, "rtsp-sdp-track-header", inner.item_spacing());
      row.item([&](Ui& item) { orvex::badge::show(item, media_badge_text(track.media), media_tone(track.media)); });
      row.item([&](Ui& item) { orvex::label::truncated(item, sdp_header_text(track), bold_monospace(12), theme.text); });
    }
    orvex::label::truncated(inner, sdp_control_text(track), FontId::monospace(11), theme.text_muted);
    if (const auto profile = sdp_profile_text(track)) {
      orvex::label::truncated(inner, *profile, FontId::monospace(11), theme.accent_strong);
    }
  });
}

namespace {

void show_sdp_tracks(Ui& ui, const orvex::i18n::Catalog& catalog, float row_height, const domain::StreamSession& session) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  ui.set_item_spacing({ui.item_spacing().x, 6});
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("wire.sdp_title");
  heading.icon = 56;
  orvex::section_heading::show(ui, heading);
  kit::use_solid_scroll_bars(ui);
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-sdp-tracks-scroll";
  options.max_height = sdp_list_max_height(row_height);
  options.auto_shrink = false;
  orvex::vertical_scroll_area(ui, options, [&](Ui& inner) {
    if (session.sdp_tracks.empty()) {
      orvex::label::show(inner, catalog.lookup("wire.sdp_empty"), FontId::proportional(12), theme.text_muted);
      return;
    }
    for (const auto& track : session.sdp_tracks) {
      show_sdp_track(inner, track);
      inner.add_space(6);
    }
  });
}

}  // namespace

void show_sdp_card(Ui& ui, const WireView& view, float row_height) {
  orvex::card::show(kit::outlined_card(row_height), ui, nullptr,
                    [&](Ui& body) { show_sdp_tracks(body, view.catalog, row_height, view.session); });
}

}  // namespace korvane::ui::wire
