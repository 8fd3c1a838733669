#include "services/settings/settings_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "services/settings/settings_json.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::services::settings {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    root_ = folder_.path();
    path_ = root_ / "config" / "tollvik-software" / "korvane" / "settings.json";
  }

  SettingsFile file() {
    common::Clock fixed{[] { return common::TimePoint{std::chrono::seconds(1'800'000'000)}; }};
    return SettingsFile(path_, fixed);
  }

  korvane::testing::TempFolder folder_{"korvane-settings"};
  fs::path root_;
  fs::path path_;
};

TEST(SettingsPath, FollowsXdgConfigHomeElseHome) {
  const std::string saved_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(*file_path(), fs::path("/x/cfg/tollvik-software/korvane/settings.json"));
  ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(*file_path(), fs::path("/home/u/.config/tollvik-software/korvane/settings.json"));
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  auto none = file_path();
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error_text(), "could not read settings file: OS configuration directory is unavailable");
  SettingsFile nowhere(none);
  EXPECT_EQ(nowhere.save(Settings{}).error_text(),
            "could not read settings file: OS configuration directory is unavailable");
  if (!saved_xdg.empty()) ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  if (!saved_home.empty()) ::setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(SettingsFileTest, NoFileGivesNothingStoredAndCreatesNothing) {
  auto f = file();
  EXPECT_TRUE(std::holds_alternative<NothingStored>(f.load()));
  EXPECT_FALSE(fs::exists(root_ / "config"));
}

TEST_F(SettingsFileTest, FirstSaveCreatesPrivateFoldersAndFileAndTwoSavesAgree) {
  auto f = file();
  Settings s;
  s.probe_duration_secs = 0;
  s.schema_version = 1;
  ASSERT_TRUE(f.save(s).ok());
  EXPECT_EQ(s.probe_duration_secs, 0);  // the caller's record stays as it was
  Settings expected;
  expected.probe_duration_secs = 1;
  EXPECT_EQ(read(path_), serialize(expected));
  EXPECT_EQ(mode_of(path_), 0600u);
  EXPECT_EQ(mode_of(path_.parent_path()), 0700u);
  EXPECT_EQ(mode_of(path_.parent_path().parent_path()), 0700u);
  const std::string first = read(path_);
  ASSERT_TRUE(f.save(s).ok());
  EXPECT_EQ(read(path_), first);
  auto loaded = file().load();
  ASSERT_TRUE(std::holds_alternative<Settings>(loaded));
  EXPECT_EQ(std::get<Settings>(loaded), expected);
}

TEST_F(SettingsFileTest, LoadSanitisesAndKeepsTheVersionRead) {
  write(path_, R"({"schema_version": 1, "probe_duration_secs": 45, "connect_timeout_ms": 10, "language_code": "   "})");
  auto loaded = file().load();
  ASSERT_TRUE(std::holds_alternative<Settings>(loaded));
  const auto& s = std::get<Settings>(loaded);
  EXPECT_EQ(s.schema_version, 1u);
  EXPECT_EQ(s.probe_duration_secs, 30);
  EXPECT_EQ(s.connect_timeout_ms, 1000u);
  EXPECT_EQ(s.language_code, "en");
}

TEST_F(SettingsFileTest, UnusableFilesAreReportedAndKeptBeforeTheFirstSave) {
  struct Case {
    std::string_view document;
    std::string_view shown;
  };
  const Case cases[] = {
      {R"({"schema_version": 3})", "unsupported settings schema version 3"},
      {"\xEF\xBB\xBF{}", "settings file is malformed JSON: "},
      {R"({"theme": "dark", "theme": "dark"})", "settings file is malformed JSON: duplicate field `theme` at line 1 column 25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    fs::remove_all(root_ / "config");
    write(path_, c.document);
    auto f = file();
    auto loaded = f.load();
    ASSERT_TRUE(std::holds_alternative<SettingsError>(loaded));
    EXPECT_EQ(std::get<SettingsError>(loaded).text().substr(0, c.shown.size()), c.shown);
    EXPECT_EQ(read(path_), c.document);  // nothing rewritten at start-up

    ASSERT_TRUE(f.save(Settings{}).ok());
    const fs::path backup = path_.string() + ".bak-20270115T080000Z";
    EXPECT_EQ(read(backup), c.document);
    EXPECT_EQ(mode_of(backup), 0600u);
    EXPECT_EQ(read(path_), serialize(Settings{}));
    // Only the first save keeps a copy.
    fs::remove(backup);
    ASSERT_TRUE(f.save(Settings{}).ok());
    EXPECT_FALSE(fs::exists(backup));
  }
}

TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsAWriteError) {
  write(path_.parent_path(), "a file where the folder belongs");
  auto saved = file().save(Settings{});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().kind, SettingsError::Kind::Write);
  EXPECT_EQ(saved.error_text(), "could not write settings file: Not a directory");
  EXPECT_EQ(read(path_.parent_path()), "a file where the folder belongs");
}

TEST_F(SettingsFileTest, ErrorPositionsCountColumnsFromOne) {
  struct Case {
    std::string_view document;
    std::string_view shown;
  };
  const Case cases[] = {
      {"", "settings file is malformed JSON: EOF while parsing a value at line 1 column 1"},
      {"\n", "settings file is malformed JSON: EOF while parsing a value at line 2 column 1"},
      {"x", "settings file is malformed JSON: expected value at line 1 column 1"},
      {"{\n  \"theme\": \"Dark\"\n}",
       "settings file is malformed JSON: unknown variant `Dark`, expected one of `dark`, `light`, `system` at line 2 column 17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    write(path_, c.document);
    auto loaded = file().load();
    ASSERT_TRUE(std::holds_alternative<SettingsError>(loaded));
    EXPECT_EQ(std::get<SettingsError>(loaded).text(), c.shown);
  }
}

TEST_F(SettingsFileTest, AFolderAtTheFilesPlaceIsAReadErrorAndIsLeftAlone) {
  fs::create_directories(path_);
  write(path_ / "kept.txt", "the user's own file");
  auto f = file();
  auto loaded = f.load();
  ASSERT_TRUE(std::holds_alternative<SettingsError>(loaded));
  EXPECT_EQ(std::get<SettingsError>(loaded).kind, SettingsError::Kind::Read);
  EXPECT_EQ(std::get<SettingsError>(loaded).text(), "could not read settings file: Is a directory");

  for (int attempt = 0; attempt < 2; ++attempt) {
    auto saved = f.save(Settings{});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, SettingsError::Kind::Write);
    EXPECT_EQ(saved.error_text(), "could not write settings file: Is a directory");
  }
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(read(path_ / "kept.txt"), "the user's own file");
  // Nothing else appeared beside it: no copy, no half-written file.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(path_.parent_path())) beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"settings.json"});
}

TEST(SettingsSanitize, KeepsNumbersAndLanguageUsable) {
  struct Case {
    std::uint16_t secs;
    std::uint32_t ms;
    std::string language;
    std::uint16_t want_secs;
    std::uint32_t want_ms;
    std::string want_language;
  };
  const Case cases[] = {
      {0, 10, "   ", 1, 1000, "en"},       {45, 20000, " de ", 30, 15000, " de "},
      {1, 1000, "", 1, 1000, "en"},        {30, 15000, "\u3000", 30, 15000, "en"},
      {12, 4000, "fr", 12, 4000, "fr"},
  };
  for (const auto& c : cases) {
    Settings s;
    s.probe_duration_secs = c.secs;
    s.connect_timeout_ms = c.ms;
    s.language_code = c.language;
    s.schema_version = 0;
    s.sanitize();
    EXPECT_EQ(s.probe_duration_secs, c.want_secs);
    EXPECT_EQ(s.connect_timeout_ms, c.want_ms);
    EXPECT_EQ(s.language_code, c.want_language);
    EXPECT_EQ(s.schema_version, 0u);
  }
}

TEST(RecentPush, NewestFirstUniqueTargetsAtMostEight) {
  Settings s;
  for (int i = 0; i < 8; ++i) {
    recent_push(s, RecentSourceKind::PcapFile, "f" + std::to_string(i), "/f" + std::to_string(i),
                TransportPreference::AutoDual);
  }
  ASSERT_EQ(s.recent_sources.size(), 8u);
  EXPECT_EQ(s.recent_sources.front().target, "/f7");

  const Settings before = s;
  recent_push(s, RecentSourceKind::LiveUrl, "x", "  \t", TransportPreference::Tcp);
  EXPECT_EQ(s, before);

  // The third entry's target comes back to the front with the new kind, label and transport.
  recent_push(s, RecentSourceKind::SessionFile, "again", "/f5", TransportPreference::Udp);
  ASSERT_EQ(s.recent_sources.size(), 8u);
  EXPECT_EQ(s.recent_sources[0], (RecentSource{RecentSourceKind::SessionFile, "again", "/f5", TransportPreference::Udp}));
  EXPECT_EQ(s.recent_sources[1].target, "/f7");
  EXPECT_EQ(s.recent_sources[2].target, "/f6");

  recent_push(s, RecentSourceKind::PcapFile, "n", "/new", TransportPreference::AutoDual);
  ASSERT_EQ(s.recent_sources.size(), 8u);
  EXPECT_EQ(s.recent_sources.back().target, "/f1");

  recent_push(s, RecentSourceKind::PcapFile, "n", "/NEW", TransportPreference::AutoDual);
  recent_push(s, RecentSourceKind::PcapFile, "n", " /new", TransportPreference::AutoDual);
  EXPECT_EQ(s.recent_sources[0].target, " /new");
  EXPECT_EQ(s.recent_sources[1].target, "/NEW");
  EXPECT_EQ(s.recent_sources[2].target, "/new");
}

}  // namespace
}  // namespace korvane::services::settings
