// Entry point. Until the window and the acceptance run exist, only the one-line answers work.
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kVersionText = "korvane 1.0.8\n";
constexpr std::string_view kHelpText =
    "Korvane\n\nUsage: korvane [<rtsp://url> | <capture.pcap|.pcapng|.kvsession> | "
    "--acceptance-smoke --output-dir <dir> | --version | --help]\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fwrite(kHelpText.data(), 1, kHelpText.size(), stdout);
    return 0;
  }
  std::fputs("Error: Korvane could not start: the window is not built yet\n", stderr);
  return 1;
}
