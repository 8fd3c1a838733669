#pragma once
// What the window frame's tests draw with: everything a WorkspaceView borrows, owned here, and
// a headless frame (recording painter, accessibility on) under the application's palette.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/stream_session.hpp"
#include "i18n/active_language.hpp"
#include "ui/shell/palette.hpp"
#include "model/software_notices.hpp"
#include "model/workspace_view.hpp"
#include "widgets/widget_frame.hpp"

namespace korvane::ui::shell::testing {

struct ViewParts {
  domain::StreamSession session = domain::StreamSession::empty();
  domain::diagnosis::Diagnosis diagnosis;
  std::vector<backend::exports::VerificationRecipe> recipes;
  domain::packets::RowPositions rows;
  std::vector<services::cameras::DiscoveredCamera> discovered;
  std::optional<domain::StreamSession> baseline;
  std::optional<domain::compare::ComparisonReport> comparison;
  std::optional<backend::shell::ProbeProgress> progress;
  std::optional<model::Notice> notice;
  services::settings::Settings settings;
  std::unordered_map<std::string, services::cameras::LiveStatus> statuses;
  std::unordered_map<std::string, system::TextureId> textures;
  model::WorkspaceTab tab = model::WorkspaceTab::Overview;
  bool probe_pending = false;
  bool discovery_running = false;
  std::optional<std::string> hovered_file;
  std::string headline = "Live Camera Monitor";

  model::WorkspaceView view() const {
    model::WorkspaceView v{hovered_file, headline, "0 RTP \u00b7 0 kbps \u00b7 0.0 ms jitter", model::kSoftwareNotices,
                    session, diagnosis, recipes, rows, discovered, baseline, comparison, progress, notice,
                    settings, statuses, textures};
    v.tab = tab;
    v.probe_pending = probe_pending;
    v.discovery_running = discovery_running;
    return v;
  }
};

// A headless frame under the dark application palette.
class ShellFrame : public orvex::testing::WidgetFrame {
 public:
  explicit ShellFrame(bool dark = true) : WidgetFrame(app_theme(dark)) {}
};

}  // namespace korvane::ui::shell::testing
