#pragma once
// The read-only context of one rendering pass: what pages, panels and dialogs may read of the
// application state. Built by App::update before drawing; it borrows from App and lives only
// for the pass.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/cameras/camera_manager.hpp"
#include "services/settings/settings_record.hpp"
#include "backend/export/recipes.hpp"
#include "backend/shell/probe_request.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/stream_session.hpp"
#include "model/notice.hpp"
#include "model/workspace_state.hpp"

namespace korvane::model {

struct WorkspaceView {
  // Name of the file being dragged over the window.
  std::optional<std::string> hovered_file;
  // The status bar's message: the notice, or the window headline.
  std::string headline;
  std::string live_streams_text;
  // The acknowledgements text of the about dialog.
  std::string_view software_notices;

  const domain::StreamSession& session;
  // The session's verdict; its findings list is left empty.
  const domain::diagnosis::Diagnosis& diagnosis;
  const std::vector<backend::exports::VerificationRecipe>& recipes;
  // Positions in session.rtp_packets that the packet table shows, in order.
  const domain::packets::RowPositions& packet_rows;
  const std::vector<services::cameras::DiscoveredCamera>& discovered;
  const std::optional<domain::StreamSession>& baseline;
  const std::optional<domain::compare::ComparisonReport>& comparison;
  const std::optional<backend::shell::ProbeProgress>& probe_progress;
  const std::optional<Notice>& notice;
  const services::settings::Settings& settings;
  const std::unordered_map<std::string, services::cameras::LiveStatus>& camera_statuses;
  const std::unordered_map<std::string, system::TextureId>& camera_textures;
  // Uploads the newest pictures of the cameras whose tiles are on screen.
  std::function<void(std::span<const std::string> camera_ids)> upload_camera_pictures = nullptr;

  WorkspaceTab tab = WorkspaceTab::LiveWall;
  bool probe_pending = false;
  bool export_pending = false;
  bool discovery_running = false;
  bool ffmpeg_available = false;
};

}  // namespace korvane::model
