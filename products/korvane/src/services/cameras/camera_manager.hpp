#pragma once
// The wall's single entry point: it owns the live monitor, turns a saved camera and its
// in-memory credentials into the URL FFmpeg opens, once per frame copies the sessions'
// statuses, and uploads newer pictures into textures for the tiles on screen. UI thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/cameras/camera_text.hpp"
#include "system/camera_textures.hpp"
#include "services/live_monitor/live_monitor.hpp"
#include "backend/discovery/discovered_camera.hpp"

namespace korvane::services::cameras {

using backend::discovery::DiscoveredCamera;
using live_monitor::LiveMonitor;
using live_monitor::LiveStatus;

class CameraManager {
 public:
  // Runs "ffmpeg -version" (at most 3 s) to learn whether FFmpeg is there. `repaint` is the
  // toolkit's thread-safe "draw after", which new pictures use at most once per picture
  // interval; it is never called once the manager is destroyed.
  CameraManager(live_monitor::RepaintTarget repaint, std::shared_ptr<system::CameraTextures> textures);
  // Without the check, for a caller that knows the answer.
  CameraManager(live_monitor::RepaintTarget repaint, std::shared_ptr<system::CameraTextures> textures,
                bool ffmpeg_available);
  CameraManager(const CameraManager&) = delete;
  CameraManager& operator=(const CameraManager&) = delete;
  // Stops every session, finishes every recording and frees every texture.
  ~CameraManager();

  // Once per frame, before drawing: fresh status copies, textures of ended sessions freed. New
  // pictures ask for frames only while the frame before showed a tile.
  void pump_frames();
  // While drawing, before the tiles: the newest pictures of these cameras (the tiles on
  // screen) into their textures. A picture off screen is not uploaded; the newest one is when
  // its tile comes on screen.
  void upload_pictures(std::span<const std::string> camera_ids);

  void start_watching(const SavedCamera& camera);
  // The camera's status, picture and texture go; its credentials stay for the next watch.
  void stop_watching(const std::string& camera_id);
  Result<void> start_recording(const SavedCamera& camera, const std::filesystem::path& output);

  // Keeps a non-empty password (and the URL's secret query values) of a camera in memory;
  // empty ones leave what is kept alone.
  void remember_credentials(const std::string& camera_id, const CameraCredentials& credentials);
  void forget_credentials(const std::string& camera_id);
  // The kept password, or empty.
  std::string password_of(const std::string& camera_id) const;

  LiveMonitor& monitor() { return *monitor_; }
  const LiveMonitor& monitor() const { return *monitor_; }
  const std::unordered_map<std::string, LiveStatus>& statuses() const { return statuses_; }
  const std::unordered_map<std::string, system::TextureId>& texture_ids() const { return texture_ids_; }
  // Status copies in the live state, for the "{count} LIVE" badges.
  std::size_t live_count() const;

  const std::vector<DiscoveredCamera>& discovered() const { return discovered_; }
  void set_discovered(std::vector<DiscoveredCamera> cameras) { discovered_ = std::move(cameras); }
  bool scan_in_progress() const { return scan_in_progress_; }
  void set_scan_in_progress(bool running) { scan_in_progress_ = running; }
  std::uint64_t& next_camera_number() { return next_camera_number_; }

 private:
  struct Secrets {
    std::string password;
    std::string secret_url;
  };

  // What FFmpeg opens for the camera: its URL with the kept secrets put back.
  std::string ffmpeg_url(const SavedCamera& camera) const;
  void drop_texture(const std::string& camera_id);

  std::shared_ptr<live_monitor::RepaintHook> repaint_;
  std::shared_ptr<system::CameraTextures> textures_;
  std::unique_ptr<LiveMonitor> monitor_;
  std::unordered_map<std::string, LiveStatus> statuses_;
  std::unordered_map<std::string, system::TextureId> texture_ids_;
  std::unordered_map<std::string, std::uint64_t> last_frame_seq_;
  std::unordered_map<std::string, Secrets> secrets_;
  std::vector<DiscoveredCamera> discovered_;
  std::uint64_t next_camera_number_ = 1;
  // The frame being drawn showed a camera's tile: new pictures ask for frames.
  bool pictures_shown_ = false;
  bool scan_in_progress_ = false;
};

}  // namespace korvane::services::cameras
