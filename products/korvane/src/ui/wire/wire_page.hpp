#pragma once
// The wire lab (workspace tab 3): the SDP tracks card beside the RTSP card (transcript, raw
// redacted text, user-agent re-probe) over the packet card (RTP table with its inspector, or
// the RTCP table). It keeps nothing: it reads the view, edits the draft and queues actions.
#include "toolkit/ui.hpp"
#include "ui/kit/page_palette.hpp"
#include "ui/wire/wire_context.hpp"

namespace korvane::ui::wire {


void show_page(orvex::Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions, const SplitPane& split,
               const Placeholder& placeholder);
void layout_body(orvex::Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions, const SplitPane& split);

void show_sdp_card(orvex::Ui& ui, const WireView& view, float row_height);
void show_sdp_track(orvex::Ui& ui, const domain::SdpTrackSummary& track);

void show_rtsp_card(orvex::Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions,
                    const kit::PagePalette& palette, const SplitPane& split, float row_height);
void show_reprobe_button(orvex::Ui& ui, const WireView& view, const WireDraft& draft, ActionList& actions);
void show_user_agent_picker(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, UserAgentPreset& user_agent);
void show_message_list(orvex::Ui& ui, const WireView& view, std::optional<std::string>& selected_message_id,
                       const kit::PagePalette& palette, float height);
void show_message_raw(orvex::Ui& ui, const WireView& view, const WireDraft& draft,
                      const kit::PagePalette& palette, float height);

void show_packet_card(orvex::Ui& ui, const WireView& view, WireDraft& draft, const SplitPane& split);
void show_rtp_section(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                      bool& show_rtcp, domain::packets::PacketTableQuery& query);
void show_packet_filters(orvex::Ui& ui, domain::packets::PacketTableQuery& query, const orvex::i18n::Catalog& catalog);
void show_rtp_table(orvex::Ui& ui, const WireView& view, WireDraft& draft, float height,
                    const kit::PagePalette& palette);
void show_rtcp_table(orvex::Ui& ui, const WireView& view, float height, const kit::PagePalette& palette);

void show_packet_inspector(orvex::Ui& ui, const domain::RtpPacketRecord* packet, float pane_height,
                           const orvex::i18n::Catalog& catalog);

}  // namespace korvane::ui::wire
