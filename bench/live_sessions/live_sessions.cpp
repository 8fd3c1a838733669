// Usage: bench_live_sessions [sessions=16] [seconds=20]
// Watches N cameras at once (each its own RTSP session of the GStreamer test camera on
// 127.0.0.1), pumps the manager 30 times a second as the window would, and prints the
// program's own CPU use and resident memory per session, and the FFmpeg children's CPU.
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "services/cameras/camera_manager.hpp"
#include "system/child_process.hpp"

using namespace korvane;
using namespace std::chrono_literals;

namespace {

// Stands in for the window's textures: pictures are counted and dropped, so the figures include no
// drawing cost. New ids start at 1 because an existing id of 0 asks for a new texture.
class NullTextures : public system::CameraTextures {
 public:
  system::TextureId upload_rgb(system::TextureId existing, std::string_view, std::uint32_t, std::uint32_t,
                                     std::span<const std::uint8_t>) override {
    ++uploads;
    return existing != 0 ? existing : ++next_;
  }
  void release(system::TextureId) override {}
  std::uint64_t uploads = 0;

 private:
  system::TextureId next_ = 0;
};

// Covers all threads of this process but not its children, which is why FFmpeg is measured
// separately.
double own_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long rss_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The number parser skips the blanks after the label and stops at the unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  // Reached only if the file has no such line or cannot be read.
  return 0;
}

// CPU seconds of the running children of this process whose command name is "ffmpeg".
double ffmpeg_cpu_seconds() {
  double total = 0;
  const long ticks = sysconf(_SC_CLK_TCK);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    // Entries that are not processes, and processes that have just ended, give no line and are
    // skipped.
    if (!std::getline(stat, text)) continue;
    // The command name may itself contain spaces or brackets, so the fields are counted from the
    // last closing bracket.
    const auto close = text.rfind(')');
    if (close == std::string::npos || text.find("(ffmpeg)") == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    std::vector<std::string> fields;
    while (rest >> field) fields.push_back(field);
    // Counted from the state field as 0, field 1 is the parent's pid, and 11 and 12 are user and
    // system time in clock ticks. With 100 ticks a second, 250 and 50 ticks add 3 seconds.
    if (fields.size() < 13 || std::stoi(fields[1]) != getpid()) continue;
    total += static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) / static_cast<double>(ticks);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  // Without this, writing to a pipe or socket whose other end has closed would end the whole
  // benchmark.
  std::signal(SIGPIPE, SIG_IGN);
  const int sessions = argc > 1 ? std::atoi(argv[1]) : 16;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;

  auto camera = system::ChildProcess::spawn(
      {"/usr/bin/python3", std::string(KORVANE_SOURCE_DIR) + "/tools/testing/gst_rtsp_server.py", "--lifetime", "600"},
      {system::Stream::Null, system::Stream::Pipe, system::Stream::Null});
  if (!camera.ok()) return 1;
  std::string line;
  // Blocks until the camera script has printed its first line, and reads one byte at a time so
  // nothing after the newline is consumed. End of file also ends the loop, and the prefix check
  // then fails. From "PORT 8554" the URL gets 8554.
  for (char c = 0; ::read(camera->stdout_pipe().get(), &c, 1) == 1 && c != '\n';) line += c;
  if (line.rfind("PORT ", 0) != 0) return 1;
  const std::string url = "rtsp://127.0.0.1:" + line.substr(5) + "/h264";

  auto textures = std::make_shared<NullTextures>();
  // Taken before the manager exists, so the later difference covers the manager and its sessions.
  const long rss_before = rss_kib();
  {
    // The manager lives only in this block, so it is destroyed before the camera process is told
    // to stop.
    services::cameras::CameraManager manager([] {}, textures);
    for (int i = 0; i < sessions; ++i) {
      services::cameras::SavedCamera saved;
      // Every session uses the same URL, so the ids are what keeps them apart.
      saved.id = "cam-" + std::to_string(i + 1);
      saved.sanitized_url = url;
      saved.transport = domain::TransportPreference::Tcp;
      manager.start_watching(saved);
    }
    // Let every session connect, then measure a steady stretch.
    const auto settle_until = std::chrono::steady_clock::now() + 8s;
    // Frames are pumped while settling too, so the measurement starts in the same working state it
    // continues in.
    while (std::chrono::steady_clock::now() < settle_until) {
      manager.pump_frames();
      std::this_thread::sleep_for(33ms);
    }
    // The starting values are read after settling, which keeps the cost of connecting out of the
    // results.
    const double cpu_start = own_cpu_seconds();
    const double ffmpeg_start = ffmpeg_cpu_seconds();
    const auto uploads_start = textures->uploads;
    const auto start = std::chrono::steady_clock::now();
    long rss_peak = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
      manager.pump_frames();
      // The peak is the highest of one sample per pass, and reading it counts towards the
      // program's own CPU time.
      rss_peak = std::max(rss_peak, rss_kib());
      std::this_thread::sleep_for(33ms);
    }
    // The last pass can overrun the requested time, so rates are divided by the time that really
    // went by.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = own_cpu_seconds() - cpu_start;
    const double ffmpeg = ffmpeg_cpu_seconds() - ffmpeg_start;
    std::size_t live = manager.live_count();
    std::printf("sessions %d, live %zu, measured %.1f s\n", sessions, live, wall);
    std::printf("pictures uploaded: %.1f per second in all (%.1f per session)\n",
                static_cast<double>(textures->uploads - uploads_start) / wall,
                static_cast<double>(textures->uploads - uploads_start) / wall / sessions);
    // 3 CPU seconds over 20 seconds is 15 % of one core, or about 0.94 % for each of 16 sessions.
    // Several busy threads can take the total above 100 %.
    std::printf("program CPU (decoder threads + 30 Hz pump): %.2f %% of one core, %.3f %% per session\n",
                100 * cpu / wall, 100 * cpu / wall / sessions);
    std::printf("FFmpeg children CPU: %.1f %% of one core in all\n", 100 * ffmpeg / wall);
    std::printf("resident memory: %ld KiB before, %ld KiB peak, %.0f KiB per session\n", rss_before, rss_peak,
                static_cast<double>(rss_peak - rss_before) / sessions);
  }
  ::kill(camera->pid(), SIGTERM);
  // Waits for the signalled camera process, so it is not left behind when the benchmark ends.
  camera->wait();
  return 0;
}
