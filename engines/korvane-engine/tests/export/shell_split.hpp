#pragma once
// Runs one of our generated recipe commands through a real bash, exactly as if it had been
// pasted, inside an empty scratch folder, with the outside tools replaced by functions
// that print their arguments. Whatever the command would smuggle in (a $(...) or a
// backticked "touch") would leave a file in that folder.
#include <filesystem>
#include <string>
#include <vector>

#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::exports::testing {

struct ShellSplit {
  std::vector<std::string> arguments;  // of the first tool the command calls
  std::vector<std::string> files_left;  // in the scratch folder afterwards
  int status = -1;
};

inline ShellSplit split_as_bash_would(const std::string& command) {
  const korvane::testing::TempFolder scratch("korvane-recipe-shell");
  if (!scratch.ok()) return {};
  const std::filesystem::path& dir = scratch.path();
  static const std::string kHarness =
      "cd \"$1\" || exit 90\n"
      "show() { printf '%s\\0' \"$@\"; }\n"
      "ffmpeg() { show \"$@\"; }\n"
      "ffprobe() { show \"$@\"; }\n"
      "python3() { show \"OPENCV_FFMPEG_CAPTURE_OPTIONS=$OPENCV_FFMPEG_CAPTURE_OPTIONS\" \"$@\"; }\n"
      "gst-launch-1.0() { show \"$@\"; }\n"
      "eval \"$2\"\n";
  const auto run = korvane::testing::run_process({"/bin/bash", "--norc", "--noprofile", "-c", kHarness, "bash", dir.string(), command});
  ShellSplit split;
  split.status = run.status;
  std::size_t start = 0;
  for (std::size_t nul = run.output.find('\0'); nul != std::string::npos; nul = run.output.find('\0', start)) {
    split.arguments.push_back(run.output.substr(start, nul - start));
    start = nul + 1;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    split.files_left.push_back(entry.path().filename().string());
  }
  return split;
}

}  // namespace korvane::backend::exports::testing
