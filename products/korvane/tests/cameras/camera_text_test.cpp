#include "services/cameras/camera_text.hpp"

#include <gtest/gtest.h>

namespace korvane::services::cameras {
namespace {

TEST(UrlWithCredentials, PutsTheEncodedUserAndPasswordIntoTheAuthority) {
  struct Case {
    std::string url, user, password, result;
  } cases[] = {
      {"rtsp://10.0.0.5:554/stream1", "admin", "", "rtsp://admin@10.0.0.5:554/stream1"},
      {"rtsp://10.0.0.5:554/stream1", "admin", "p@ss w:rd/é", "rtsp://admin:p%40ss%20w%3Ard%2F%C3%A9@10.0.0.5:554/stream1"},
      {"rtsp://10.0.0.5/s", "", "secret", "rtsp://10.0.0.5/s"},
      {"10.0.0.5/s", "admin", "secret", "10.0.0.5/s"},
      // An older user information is replaced, not doubled.
      {"rtsp://old:pw@10.0.0.5/s", "admin", "new", "rtsp://admin:new@10.0.0.5/s"},
      // An '@' after the authority is part of the path or query, not user information.
      {"rtsp://10.0.0.5/s?owner=a@b.c", "admin", "x", "rtsp://admin:x@10.0.0.5/s?owner=a@b.c"},
      {"rtsp://10.0.0.5/@live", "admin", "", "rtsp://admin@10.0.0.5/@live"},
      {"rtsp://u@x:p@[fe80::1]:554/s", "a.b_c~d-e", "", "rtsp://a.b_c~d-e@[fe80::1]:554/s"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_with_credentials(c.url, c.user, c.password), c.result) << c.url;
}

TEST(PercentEncodeUserinfo, KeepsUnreservedBytesAndEscapesTheRestInUpperCase) {
  EXPECT_EQ(percent_encode_userinfo("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percent_encode_userinfo(" @:/?#[]%+\xff"), "%20%40%3A%2F%3F%23%5B%5D%25%2B%FF");
}

TEST(UniqueCameraId, SkipsIdsThatSavedCamerasUse) {
  std::vector<SavedCamera> saved(2);
  saved[0].id = "cam-1";
  saved[1].id = "cam-2";
  std::uint64_t next = 1;
  EXPECT_EQ(unique_camera_id(next, saved), "cam-3");
  EXPECT_EQ(next, 4u);
  EXPECT_EQ(unique_camera_id(next, saved), "cam-4");
  EXPECT_EQ(next, 5u);
}

TEST(SplitCameraCredentials, TypedFieldsWinAndTheUrlKeepsNoSecret) {
  auto split = split_camera_credentials("  rtsp://ad%20min:pa%3Ass@10.0.0.5/live  ", "", "");
  EXPECT_EQ(split.sanitized_url, "rtsp://10.0.0.5/live");
  EXPECT_EQ(split.username, "ad min");
  EXPECT_EQ(split.password, "pa:ss");
  EXPECT_EQ(split.secret_url, "");

  split = split_camera_credentials("rtsp://ad:pw@10.0.0.5/live", "  typed  ", "  typed pw ");
  EXPECT_EQ(split.username, "typed");
  EXPECT_EQ(split.password, "  typed pw ");

  // A secret query value is hidden in the stored URL and kept in memory for FFmpeg.
  split = split_camera_credentials("rtsp://u:p@cam/live?channel=1&token=Canary-1", "", "");
  EXPECT_EQ(split.sanitized_url, "rtsp://cam/live?channel=1&token=%3Credacted%3E");
  EXPECT_EQ(split.secret_url, "rtsp://cam/live?channel=1&token=Canary-1");
}

TEST(CameraNameFromUrl, NamesTheHostWithOrWithoutAVendor) {
  struct Case {
    std::string url;
    std::optional<std::string> vendor;
    std::string name;
  } cases[] = {
      {"rtsp://192.168.1.64:554/Streaming/Channels/101", std::nullopt, "Camera 192.168.1.64"},
      {"rtsp://192.168.1.64:554/Streaming/Channels/101", "Hikvision", "Hikvision (192.168.1.64)"},
      {"rtsp://192.168.1.64:554/Streaming/Channels/101", "   ", "Camera 192.168.1.64"},
      {"rtsp://admin:secret@192.168.1.64/x", std::nullopt, "Camera 192.168.1.64"},
      {"rtsp://us@er:se@cret@cam.local/x", std::nullopt, "Camera cam.local"},
      {"rtsp://[fe80::1]:554/live", std::nullopt, "Camera [fe80::1]"},
      {"rtsp://[fe80::1]/live", "Axis", "Axis ([fe80::1])"},
      {"rtsp:///live", std::nullopt, "Camera"},
      {"rtsp://:554/live", "Axis", "Axis"},
      {"cam.local/live", std::nullopt, "Camera cam.local"},
  };
  for (const auto& c : cases) EXPECT_EQ(camera_name_from_url(c.url, c.vendor), c.name) << c.url;
}

TEST(SavedCameraList, RemovingKeepsTheOthersInOrder) {
  std::vector<SavedCamera> saved(4);
  saved[0].id = "cam-1";
  saved[1].id = "cam-2";
  saved[2].id = "cam-3";
  saved[3].id = "cam-2";
  remove_saved_camera(saved, "cam-2");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].id, "cam-1");
  EXPECT_EQ(saved[1].id, "cam-3");
}

TEST(CameraId, OnlyLettersDigitsDashAndUnderscore) {
  for (const char* id : {"cam-1", "Front_Door", "x"}) EXPECT_TRUE(is_valid_camera_id(id)) << id;
  for (const char* id : {"", "../x", "cam 1", "cam/1", "cam.1", "cäm", "cam\n1"}) EXPECT_FALSE(is_valid_camera_id(id)) << id;
}

}  // namespace
}  // namespace korvane::services::cameras
