#include "runner/clipped_text_log.hpp"

#include <cstdlib>
#include <fstream>

namespace korvane::platform {

ClippedTextLog ClippedTextLog::from_environment() {
  const char* path = std::getenv(kClippedTextLogVariable);
  if (path == nullptr || *path == '\0') return ClippedTextLog(std::nullopt);
  return ClippedTextLog(std::filesystem::path(path));
}

void ClippedTextLog::record(const std::vector<orvex::ClippedText>& texts) {
  if (!path_ || texts.empty()) return;
  std::string lines;
  for (const orvex::ClippedText& text : texts) {
    std::string line = orvex::log_line(text);
    if (logged_.insert(line).second) lines += line + '\n';
  }
  if (lines.empty()) return;
  // Opened per write so that a reader sees each frame's lines as soon as they are drawn.
  std::ofstream out(*path_, std::ios::app | std::ios::binary);
  out << lines;
}

}  // namespace korvane::platform
