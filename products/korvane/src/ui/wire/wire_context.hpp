#pragma once
// What the wire lab reads in a pass (the installed session, the packet rows the shell filtered
// and sorted, whether a probe runs, the catalog view), the draft fields it may edit, and the
// actions it queues for the shell to run after the frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backend/shell/probe_request.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/stream_session.hpp"
#include "fonts/font_atlas.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::wire {


using backend::shell::UserAgentPreset;

// Figures that stand out in the lab's rows: bold monospace.
inline orvex::FontId bold_monospace(float size) { return {size, std::string(orvex::fonts::family::monospace_bold)}; }

struct WireView {
  const domain::StreamSession& session;
  // Positions in session.rtp_packets that the RTP table shows, in display order.
  const domain::packets::RowPositions& packet_rows;
  bool probe_running = false;
  orvex::i18n::Catalog catalog;
};

struct WireDraft {
  std::string url;  // the connection bar's text; read only to enable the re-probe
  UserAgentPreset user_agent = UserAgentPreset::Korvane;
  std::optional<std::string> selected_message_id;
  domain::packets::PacketTableQuery packet_query;
  std::optional<std::string> selected_packet_id;
  bool show_rtcp = false;
};

namespace action {
// The shell builds the probe request from the committed draft, whose user agent this carries.
struct StartProbe {
  UserAgentPreset user_agent = UserAgentPreset::Korvane;
  bool operator==(const StartProbe&) const = default;
};
}  // namespace action

using WireAction = std::variant<action::StartProbe>;
using ActionList = std::vector<WireAction>;

// The shell's split pane: a primary pane at the left of `default_size` (the user may drag it),
// each minimum capped at half the room, and the secondary pane beside it.
struct Split {
  std::string_view id;
  float default_size = 240.0f;
  float min_primary = 0.0f;
  float min_secondary = 0.0f;
};
using PaneContent = std::function<void(orvex::Ui&)>;
using SplitPane = std::function<void(orvex::Ui&, const Split&, const PaneContent&, const PaneContent&)>;

// The shell's placeholder for a session without a stream (probe progress or the empty state).
using Placeholder = std::function<void(orvex::Ui&)>;

}  // namespace korvane::ui::wire
