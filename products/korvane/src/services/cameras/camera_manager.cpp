/*
 * Keeps what the wall knows of each camera in maps that share the camera id as key. In a frame,
 * pump_frames comes first and refreshes the statuses, which decide what else may stay: textures
 * and picture numbers without a status are dropped, and upload_pictures skips such cameras.
 * Passwords and secret URLs sit in a map of their own that stopping a camera does not touch; they
 * are joined to the saved URL when a watch or a recording starts.
 */
#include "services/cameras/camera_manager.hpp"

#include <utility>

#include "model/sanitized_url.hpp"

namespace korvane::services::cameras {
namespace {

constexpr std::string_view kTexturePrefix = "rtsp-live-tile-";

}  // namespace

CameraManager::CameraManager(live_monitor::RepaintTarget repaint, std::shared_ptr<system::CameraTextures> textures)
    : CameraManager(std::move(repaint), std::move(textures), live_monitor::ffmpeg_runs()) {}

// Members are initialized in the order the class declares them, so repaint_ must stay declared
// before monitor_, which is built from it.
CameraManager::CameraManager(live_monitor::RepaintTarget repaint, std::shared_ptr<system::CameraTextures> textures,
                             bool ffmpeg_available)
    : repaint_(std::make_shared<live_monitor::RepaintHook>(std::move(repaint))),
      textures_(std::move(textures)),
      monitor_(std::make_unique<LiveMonitor>(repaint_, ffmpeg_available)) {}

CameraManager::~CameraManager() {
  // First cut the threads off from the UI, then let them go.
  repaint_->disarm();
  monitor_.reset();
  // The map holds plain ids and the texture store is shared, so nothing would free these textures
  // without an explicit release.
  for (const auto& [id, texture] : texture_ids_) textures_->release(texture);
}

void CameraManager::pump_frames() {
  // Reads and clears the flag in one step: it tells of the frame before, and upload_pictures sets
  // it again for this one.
  repaint_->pictures_taken(std::exchange(pictures_shown_, false));
  monitor_->collect_statuses(statuses_);
  // Needs the statuses collected just above; with the old ones, a texture would outlive its
  // session by a frame.
  std::erase_if(texture_ids_, [this](const auto& entry) {
    if (statuses_.contains(entry.first)) return false;
    textures_->release(entry.second);
    return true;
  });
  std::erase_if(last_frame_seq_, [this](const auto& entry) { return !statuses_.contains(entry.first); });
}

void CameraManager::upload_pictures(std::span<const std::string> camera_ids) {
  // Calls within one frame add up: a later call with no cameras does not cancel an earlier one
  // that had some.
  pictures_shown_ = pictures_shown_ || !camera_ids.empty();
  for (const std::string& id : camera_ids) {
    if (!statuses_.contains(id)) continue;
    const auto seen = last_frame_seq_.find(id);
    // A camera with no upload yet asks from 0, which is below every published number, since the
    // decoder raises the number before it stores a picture.
    auto frame = monitor_->latest_frame_since(id, seen == last_frame_seq_.end() ? 0 : seen->second);
    if (!frame) continue;
    const auto texture = texture_ids_.find(id);
    const system::TextureId existing = texture == texture_ids_.end() ? 0 : texture->second;
    texture_ids_[id] = textures_->upload_rgb(existing, std::string(kTexturePrefix) + id, frame->width, frame->height,
                                             frame->pixels);
    last_frame_seq_[id] = frame->seq;
  }
}

void CameraManager::start_watching(const SavedCamera& camera) {
  if (!is_valid_camera_id(camera.id)) return;
  // Starts the count over. If 240 were left here and the new session numbered its pictures from 1,
  // the first 240 would pass for ones already shown.
  last_frame_seq_.erase(camera.id);
  monitor_->start(camera.id, ffmpeg_url(camera), camera.transport);
}

void CameraManager::stop_watching(const std::string& camera_id) {
  monitor_->stop(camera_id);
  // Erased now and not at the next pump_frames, so the live count and the uploads stop including
  // the camera at once.
  statuses_.erase(camera_id);
  drop_texture(camera_id);
  last_frame_seq_.erase(camera_id);
}

Result<void> CameraManager::start_recording(const SavedCamera& camera, const std::filesystem::path& output) {
  return monitor_->start_recording(camera.id, ffmpeg_url(camera), camera.transport, output);
}

void CameraManager::remember_credentials(const std::string& camera_id, const CameraCredentials& credentials) {
  // The two parts are stored separately, so a new password leaves a kept secret URL in place, and
  // no entry appears when both are empty.
  if (!credentials.password.empty()) secrets_[camera_id].password = credentials.password;
  if (!credentials.secret_url.empty()) secrets_[camera_id].secret_url = credentials.secret_url;
}

void CameraManager::forget_credentials(const std::string& camera_id) { secrets_.erase(camera_id); }

std::string CameraManager::password_of(const std::string& camera_id) const {
  const auto found = secrets_.find(camera_id);
  return found == secrets_.end() ? std::string() : found->second.password;
}

std::size_t CameraManager::live_count() const {
  std::size_t live = 0;
  for (const auto& [id, status] : statuses_) live += status.state == live_monitor::LiveState::Live ? 1 : 0;
  return live;
}

std::string CameraManager::ffmpeg_url(const SavedCamera& camera) const {
  const auto found = secrets_.find(camera.id);
  std::string base = camera.sanitized_url;
  std::string password;
  if (found != secrets_.end()) {
    password = found->second.password;
    // Only while the saved URL is still the one the secrets came with.
    const auto& secret_url = found->second.secret_url;
    // When the check fails, the saved URL is used as it stands, with placeholders where secret
    // query values were.
    if (!secret_url.empty() && rtsp::model::sanitize_url(secret_url) == camera.sanitized_url) base = secret_url;
  }
  return url_with_credentials(base, camera.username, password);
}

void CameraManager::drop_texture(const std::string& camera_id) {
  const auto found = texture_ids_.find(camera_id);
  if (found == texture_ids_.end()) return;
  textures_->release(found->second);
  texture_ids_.erase(found);
}

}  // namespace korvane::services::cameras
