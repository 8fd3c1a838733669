// The camera manager with a stand-in ffmpeg first on PATH and a recording texture store in
// place of the window runner's.
#include "services/cameras/camera_manager.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "../support/fake_ffmpeg.hpp"

namespace korvane::services::cameras {
namespace {

using namespace std::chrono_literals;
using live_monitor::LiveState;
using testing::eventually;
using testing::FakeFfmpeg;

struct TextureCall {
  std::string kind;  // "create", "update" or "release"
  system::TextureId id = 0;
  std::string name;
  std::uint8_t first_byte = 0;
};

class RecordingTextures : public system::CameraTextures {
 public:
  system::TextureId upload_rgb(system::TextureId existing, std::string_view name, std::uint32_t width, std::uint32_t height,
                       std::span<const std::uint8_t> rgb) override {
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 360u);
    EXPECT_EQ(rgb.size(), 691'200u);
    const system::TextureId id = existing != 0 ? existing : next_id_++;
    calls.push_back({existing != 0 ? "update" : "create", id, std::string(name), rgb[0]});
    return id;
  }
  void release(system::TextureId texture) override { calls.push_back({"release", texture, "", 0}); }

  std::vector<TextureCall> calls;

 private:
  system::TextureId next_id_ = 7;
};

SavedCamera camera(const std::string& id = "cam-1") {
  SavedCamera saved;
  saved.id = id;
  saved.name = "Front";
  saved.sanitized_url = "rtsp://127.0.0.1:9/live?channel=1&token=%3Credacted%3E";
  saved.username = "admin";
  saved.transport = domain::TransportPreference::Tcp;
  return saved;
}

class CameraManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
  std::shared_ptr<RecordingTextures> textures_ = std::make_shared<RecordingTextures>();
  std::shared_ptr<std::atomic<int>> repaints_ = std::make_shared<std::atomic<int>>(0);
  std::function<void()> repaint() {
    return [repaints = repaints_] { ++*repaints; };
  }
  // A frame of the wall with cam-1's tile on screen.
  static void draw_frame(CameraManager& manager) {
    manager.pump_frames();
    const std::string shown[] = {"cam-1"};
    manager.upload_pictures(shown);
  }
};

TEST_F(CameraManagerTest, CreationAsksFfmpegForItsVersion) {
  FakeFfmpeg fake(R"({"version": {"exit": 0}})");
  CameraManager manager(repaint(), textures_);
  EXPECT_TRUE(manager.monitor().ffmpeg_available());
  EXPECT_EQ(fake.calls_of("version").size(), 1u);
  EXPECT_EQ(manager.next_camera_number(), 1u);
  EXPECT_FALSE(manager.scan_in_progress());
  EXPECT_TRUE(manager.discovered().empty());
}

TEST_F(CameraManagerTest, PicturesBecomeOneTextureUpdatedInPlaceAndFreedWithTheSession) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 3, "interval": 0.05, "hang": true}]})");
  CameraManager manager(repaint(), textures_, true);
  manager.start_watching(camera());
  draw_frame(manager);
  ASSERT_EQ(manager.statuses().count("cam-1"), 1u);

  ASSERT_TRUE(eventually([&] {
    draw_frame(manager);
    return manager.statuses().at("cam-1").frames_decoded == 3 && textures_->calls.size() >= 1;
  }));
  draw_frame(manager);
  ASSERT_FALSE(textures_->calls.empty());
  EXPECT_EQ(textures_->calls[0].kind, "create");
  EXPECT_EQ(textures_->calls[0].name, "rtsp-live-tile-cam-1");
  for (std::size_t i = 1; i < textures_->calls.size(); ++i) {
    EXPECT_EQ(textures_->calls[i].kind, "update");
    EXPECT_EQ(textures_->calls[i].id, textures_->calls[0].id);
  }
  EXPECT_EQ(textures_->calls.back().first_byte, 2);  // the third picture
  EXPECT_EQ(manager.texture_ids().at("cam-1"), textures_->calls[0].id);
  EXPECT_EQ(manager.live_count(), 1u);

  // No newer picture: no texture work.
  const auto before = textures_->calls.size();
  draw_frame(manager);
  EXPECT_EQ(textures_->calls.size(), before);

  manager.stop_watching("cam-1");
  EXPECT_TRUE(manager.statuses().empty());
  EXPECT_TRUE(manager.texture_ids().empty());
  EXPECT_EQ(textures_->calls.back().kind, "release");
  EXPECT_EQ(textures_->calls.back().id, textures_->calls[0].id);
}

TEST_F(CameraManagerTest, WatchingAgainKeepsTheTextureAndShowsTheNewSessionsFirstPicture) {
  // The second session sends one picture only: a frame that comes late after two quick pictures
  // uploads just the newest, so a first picture followed by another might never be seen.
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 2, "interval": 0.05, "hang": true},
                                  {"pictures": 1, "interval": 0.05, "hang": true}]})");
  CameraManager manager(repaint(), textures_, true);
  manager.start_watching(camera());
  ASSERT_TRUE(eventually([&] {
    draw_frame(manager);
    return !textures_->calls.empty() && textures_->calls.back().first_byte == 1;
  }));
  const auto texture = manager.texture_ids().at("cam-1");
  const auto uploads_before = textures_->calls.size();
  manager.start_watching(camera());  // the new session numbers its pictures from 1 again
  ASSERT_TRUE(eventually([&] {
    draw_frame(manager);
    return textures_->calls.size() > uploads_before && textures_->calls.back().first_byte == 0;
  }));
  EXPECT_EQ(textures_->calls.back().kind, "update");
  EXPECT_EQ(manager.texture_ids().at("cam-1"), texture);
}

TEST_F(CameraManagerTest, OnlyPicturesOfTilesOnScreenAreUploadedTheNewestWhenShown) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 3, "interval": 0.05, "hang": true}]})");
  CameraManager manager(repaint(), textures_, true);
  manager.start_watching(camera());
  ASSERT_TRUE(eventually([&] {
    manager.pump_frames();
    return manager.statuses().at("cam-1").frames_decoded == 3;
  }));
  // Off screen (another tab, or a tile scrolled away): no texture work at all.
  manager.upload_pictures({});
  const std::string other[] = {"cam-2"};
  manager.upload_pictures(other);
  EXPECT_TRUE(textures_->calls.empty());
  EXPECT_TRUE(manager.texture_ids().empty());
  // Shown: one upload, of the newest picture.
  draw_frame(manager);
  ASSERT_EQ(textures_->calls.size(), 1u);
  EXPECT_EQ(textures_->calls[0].kind, "create");
  EXPECT_EQ(textures_->calls[0].first_byte, 2);
  EXPECT_EQ(manager.texture_ids().at("cam-1"), textures_->calls[0].id);
}

TEST_F(CameraManagerTest, TheKeptPasswordAndSecretQueryReachOnlyFfmpeg) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}]})");
  CameraManager manager(repaint(), textures_, true);
  const auto credentials =
      split_camera_credentials("rtsp://admin:Canary-9d@127.0.0.1:9/live?channel=1&token=Canary-tk", "", "");
  ASSERT_EQ(credentials.sanitized_url, camera().sanitized_url);
  manager.remember_credentials("cam-1", credentials);
  manager.remember_credentials("cam-1", CameraCredentials{});  // empty ones change nothing
  EXPECT_EQ(manager.password_of("cam-1"), "Canary-9d");

  manager.start_watching(camera());
  ASSERT_TRUE(eventually([&] { return fake.calls_of("decoder").size() == 1; }));
  manager.stop_watching("cam-1");
  manager.start_watching(camera());  // the password is used again after a stop
  ASSERT_TRUE(eventually([&] { return fake.calls_of("decoder").size() == 2; }));
  for (const auto& call : fake.calls_of("decoder")) {
    EXPECT_EQ(call.args[13], "rtsp://admin:Canary-9d@127.0.0.1:9/live?channel=1&token=Canary-tk");
  }
  manager.pump_frames();
  for (const auto& [id, status] : manager.statuses()) EXPECT_EQ(status.message.find("Canary"), std::string::npos);

  // A camera whose stored URL changed since no longer gets the old secrets' URL.
  SavedCamera moved = camera();
  moved.sanitized_url = "rtsp://127.0.0.1:9/other";
  manager.start_watching(moved);
  ASSERT_TRUE(eventually([&] { return fake.calls_of("decoder").size() == 3; }));
  EXPECT_EQ(fake.calls_of("decoder")[2].args[13], "rtsp://admin:Canary-9d@127.0.0.1:9/other");

  manager.forget_credentials("cam-1");
  EXPECT_EQ(manager.password_of("cam-1"), "");
}

TEST_F(CameraManagerTest, RecordingUsesTheWatchUrlAndInvalidIdsAreNeverWatched) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}], "recorder": {"mode": "obey"}})");
  CameraManager manager(repaint(), textures_, true);
  EXPECT_EQ(manager.start_recording(camera(), fake.dir() / "a.mp4").error_text(),
            "Start watching this camera stream before recording MP4.");
  manager.start_watching(camera());
  ASSERT_TRUE(manager.start_recording(camera(), fake.dir() / "a.mp4").ok());
  EXPECT_EQ(manager.monitor().stop_recording("cam-1"), (fake.dir() / "a.mp4").string());

  manager.start_watching(camera("../../etc"));
  EXPECT_FALSE(manager.monitor().is_active("../../etc"));
}

TEST_F(CameraManagerTest, NoRepaintReachesTheUiAfterTheManagerIsGone) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 100, "interval": 0.02}]})");
  {
    CameraManager manager(repaint(), textures_, true);
    manager.start_watching(camera());
    ASSERT_TRUE(eventually([&] { return repaints_->load() >= 5; }));
  }
  const int after = repaints_->load();
  std::this_thread::sleep_for(300ms);  // the decoder thread runs on until it sees its flag
  EXPECT_EQ(repaints_->load(), after);
}

}  // namespace
}  // namespace korvane::services::cameras
