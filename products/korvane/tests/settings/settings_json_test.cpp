#include "services/settings/settings_json.hpp"

#include <gtest/gtest.h>

namespace korvane::services::settings {
namespace {

constexpr std::string_view kDefaultDocument =
    "{\n"
    "  \"schema_version\": 2,\n"
    "  \"theme\": \"dark\",\n"
    "  \"language_code\": \"en\",\n"
    "  \"default_transport\": \"auto-dual\",\n"
    "  \"default_user_agent\": \"korvane\",\n"
    "  \"probe_duration_secs\": 4,\n"
    "  \"connect_timeout_ms\": 4000,\n"
    "  \"wall_layout\": \"single1x1\",\n"
    "  \"saved_cameras\": [],\n"
    "  \"recent_sources\": []\n"
    "}";

TEST(SettingsJson, DefaultsWriteTheTwelveLineDocument) {
  EXPECT_EQ(serialize(Settings{}), kDefaultDocument);
  auto read = from_json("{}");
  ASSERT_TRUE(read.ok()) << read.error_text();
  EXPECT_EQ(*read, Settings{});
  EXPECT_EQ(serialize(*read), serialize(Settings{}));
}

TEST(SettingsJson, NestedRecordsAreWrittenInFullAndReadBack) {
  Settings s;
  s.theme = AppTheme::System;
  s.default_user_agent = UserAgentPreset::Go2rtcFrigate;
  s.wall_layout = WallLayout::Grid4x4;
  s.saved_cameras = {{"cam-1", "Gate \"north\"\nline", "rtsp://10.0.0.5/s", "admin", TransportPreference::Udp, {}},
                     {"cam-2", "Kamera Süd 門", "rtsp://h/x", "", TransportPreference::Tcp, "Axis"}};
  s.recent_sources = {{RecentSourceKind::PcapFile, "a.pcap", "/tmp/a.pcap", TransportPreference::AutoDual}};
  const std::string text = serialize(s);
  EXPECT_EQ(text,
            "{\n"
            "  \"schema_version\": 2,\n"
            "  \"theme\": \"system\",\n"
            "  \"language_code\": \"en\",\n"
            "  \"default_transport\": \"auto-dual\",\n"
            "  \"default_user_agent\": \"go2rtc-frigate\",\n"
            "  \"probe_duration_secs\": 4,\n"
            "  \"connect_timeout_ms\": 4000,\n"
            "  \"wall_layout\": \"grid4x4\",\n"
            "  \"saved_cameras\": [\n"
            "    {\n"
            "      \"id\": \"cam-1\",\n"
            "      \"name\": \"Gate \\\"north\\\"\\nline\",\n"
            "      \"sanitized_url\": \"rtsp://10.0.0.5/s\",\n"
            "      \"username\": \"admin\",\n"
            "      \"transport\": \"udp\",\n"
            "      \"vendor\": null\n"
            "    },\n"
            "    {\n"
            "      \"id\": \"cam-2\",\n"
            "      \"name\": \"Kamera Süd 門\",\n"
            "      \"sanitized_url\": \"rtsp://h/x\",\n"
            "      \"username\": \"\",\n"
            "      \"transport\": \"tcp\",\n"
            "      \"vendor\": \"Axis\"\n"
            "    }\n"
            "  ],\n"
            "  \"recent_sources\": [\n"
            "    {\n"
            "      \"kind\": \"pcap-file\",\n"
            "      \"label\": \"a.pcap\",\n"
            "      \"target\": \"/tmp/a.pcap\",\n"
            "      \"transport\": \"auto-dual\"\n"
            "    }\n"
            "  ]\n"
            "}");
  auto read = from_json(text);
  ASSERT_TRUE(read.ok()) << read.error_text();
  EXPECT_EQ(*read, s);
}

TEST(SettingsJson, AcceptedDocuments) {
  struct Case {
    std::string_view document;
    Settings expected;
  };
  Settings german;
  german.language_code = "de";
  Settings unsanitised;
  unsanitised.probe_duration_secs = 0;
  unsanitised.connect_timeout_ms = 99999;
  Settings light;
  light.theme = AppTheme::Light;
  Settings old;
  old.schema_version = 1;
  old.theme = AppTheme::Light;
  Settings camera_without_vendor;
  camera_without_vendor.saved_cameras = {{"c", "n", "u", "x", TransportPreference::Tcp, {}}};
  Settings recent;
  recent.recent_sources = {{RecentSourceKind::SessionFile, "l", "t", TransportPreference::Udp}};
  const Case cases[] = {
      {" \t\r\n{\"language_code\": \"de\"}\n ", german},
      {R"({"probe_duration_secs": 0, "connect_timeout_ms": 99999})", unsanitised},
      {R"({"theme": {"light": null}})", light},
      {R"({"unknown": {"deep": [1, {"x": null}]}, "theme": "light", "unknown": 5})", light},
      {R"([1, "light"])", old},
      {R"({"saved_cameras": [{"id":"c","name":"n","sanitized_url":"u","username":"x","transport":"tcp"}]})",
       camera_without_vendor},
      {R"({"saved_cameras": [{"vendor":null,"transport":"tcp","username":"x","sanitized_url":"u","name":"n","id":"c","z":1}]})",
       camera_without_vendor},
      {R"({"saved_cameras": [["c","n","u","x","tcp",null]]})", camera_without_vendor},
      {R"({"recent_sources": [["session-file","l","t","udp"]]})", recent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    auto read = from_json(c.document);
    ASSERT_TRUE(read.ok()) << read.error_text();
    EXPECT_EQ(*read, c.expected);
  }
}

TEST(SettingsJson, RefusedDocumentsNameTheirFault) {
  struct Case {
    std::string_view document;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"theme": "Dark"})", "unknown variant `Dark`, expected one of `dark`, `light`, `system` at line 1 column 16"},
      {R"({"theme": "dark", "theme": "dark"})", "duplicate field `theme` at line 1 column 25"},
      {"{\"saved_cameras\": [{\"id\":\"c\",\"name\":\"n\",\"sanitized_url\":\"u\",\"transport\":\"tcp\"}]}",
       "missing field `username` at line 1 column 78"},
      {R"({"recent_sources": [["live-url","l","t"]]})",
       "invalid length 3, expected struct RecentSource with 4 elements at line 1 column 40"},
      {R"({"saved_cameras": [["c","n","u","x","tcp"]]})",
       "invalid length 5, expected struct SavedCamera with 6 elements at line 1 column 42"},
      {"[]x", "trailing characters at line 1 column 3"},
      {"\"text\"", "invalid type: string \"text\", expected struct Settings at line 1 column 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    auto read = from_json(c.document);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error_text(), c.message);
  }
}

TEST(SettingsJson, WrongValuesAreMalformedWithAPosition) {
  const std::string_view documents[] = {
      R"({"probe_duration_secs": 70000})",
      R"({"probe_duration_secs": -1})",
      R"({"probe_duration_secs": 4.5})",
      R"({"saved_cameras": null})",
      R"({"theme": null})",
      R"({"language_code": 5})",
      R"({"default_user_agent": "Korvane"})",
      R"({"wall_layout": {"grid2x2": 1}})",
      R"({"recent_sources": [["live-url","l","t","tcp",1]]})",
      "\xEF\xBB\xBF{}",
      "",
      "{",
  };
  for (const auto document : documents) {
    SCOPED_TRACE(document);
    auto read = from_json(document);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error_text().find(" at line 1 column "), std::string::npos) << read.error_text();
  }
}

}  // namespace
}  // namespace korvane::services::settings
