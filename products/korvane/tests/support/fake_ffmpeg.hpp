#pragma once
// Puts tests/fixtures/fake_ffmpeg.py first on PATH as "ffmpeg" for one test, with a plan of
// what it does, and reads back how it was called. PATH is restored when the object goes.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.hpp"

namespace korvane::services::testing {

struct FakeCall {
  std::string kind;  // "version", "decoder" or "recorder"
  int pid = 0;
  bool stdin_is_null = false;
  std::string stdin_read;  // Python repr of what a recorder read
  std::vector<std::string> args;
};

class FakeFfmpeg {
 public:
  explicit FakeFfmpeg(const std::string& plan_json) {
    std::filesystem::copy_file(std::string(KORVANE_TEST_DIR) + "/tests/fixtures/fake_ffmpeg.py", dir() / "ffmpeg");
    std::filesystem::permissions(dir() / "ffmpeg", std::filesystem::perms::owner_all);
    std::ofstream(dir() / "plan.json") << plan_json;
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (dir().string() + ":" + old_path_).c_str(), 1);
  }
  ~FakeFfmpeg() { ::setenv("PATH", old_path_.c_str(), 1); }
  FakeFfmpeg(const FakeFfmpeg&) = delete;
  FakeFfmpeg& operator=(const FakeFfmpeg&) = delete;

  const std::filesystem::path& dir() const { return folder_.path(); }

  std::vector<FakeCall> calls() const {
    std::vector<FakeCall> calls;
    std::ifstream file(dir() / "calls.txt");
    for (std::string line; std::getline(file, line);) {
      std::vector<std::string> fields;
      std::stringstream stream(line);
      for (std::string field; std::getline(stream, field, '\x1e');) fields.push_back(field);
      if (fields.size() < 4) continue;
      calls.push_back(FakeCall{fields[0], std::stoi(fields[1]), fields[2] == "1", fields[3],
                               std::vector<std::string>(fields.begin() + 4, fields.end())});
    }
    return calls;
  }

  std::vector<FakeCall> calls_of(const std::string& kind) const {
    std::vector<FakeCall> found;
    for (auto& call : calls()) {
      if (call.kind == kind) found.push_back(call);
    }
    return found;
  }

 private:
  korvane::testing::TempFolder folder_{"korvane-fake-ffmpeg"};
  std::string old_path_;
};

// Polls `condition` until it holds or `limit` passes; for waiting on another process, whose
// progress no latch of ours can report.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace korvane::services::testing
