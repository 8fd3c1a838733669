#pragma once
// The RTSP handshake ladder card: a two-lane sequence diagram of the session's handshake steps,
// each a link to its message in the wire lab.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview {

void show_ladder_card(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                      std::optional<std::string>& selected_message_id, ActionList& actions);
void show_handshake_ladder(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                           std::optional<std::string>& selected_message_id, ActionList& actions);
// Returns the message id of the row clicked in this pass.
std::optional<std::string> show_ladder_list(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                                            std::span<const domain::HandshakeStep> steps,
                                            std::optional<std::string_view> selected, float max_height);
void paint_ladder_rows(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const domain::HandshakeStep> steps,
                       std::optional<std::string_view> selected, float content_height, std::optional<std::string>& clicked);

}  // namespace korvane::ui::overview
