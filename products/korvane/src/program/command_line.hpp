#pragma once
// The command line: which road the process takes, and how an entry error becomes the
// "Error: " line and the exit status.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.hpp"
#include "korvane_version.hpp"

namespace korvane::program {

inline constexpr std::string_view kVersionText = korvane::kVersionLine;
inline constexpr std::string_view kUsageText =
    "Korvane\n\nUsage: korvane [<rtsp://url> | <capture.pcap|.pcapng|.kvsession> | "
    "--acceptance-smoke --output-dir <dir> | --version | --help]";
inline constexpr std::string_view kAcceptanceUsageError =
    "Usage: korvane --acceptance-smoke --output-dir <existing-directory>";

struct PrintText {
  std::string_view text;  // written with a line feed after it
  bool operator==(const PrintText&) const = default;
};
struct AcceptanceSmoke {
  std::string output_dir;
  bool operator==(const AcceptanceSmoke&) const = default;
};
struct AcceptanceUsageError {
  bool operator==(const AcceptanceUsageError&) const = default;
};
struct OpenWindow {
  std::optional<std::string> launch_target;  // the first argument, unchanged
  bool operator==(const OpenWindow&) const = default;
};
using Road = std::variant<PrintText, AcceptanceSmoke, AcceptanceUsageError, OpenWindow>;

// `args` are the arguments after the program's own path. Every comparison is exact.
Road choose_road(std::span<const std::string> args);

// Runs the chosen road. On success, the text for standard output (with its line feed).
Result<std::string> run_entry(std::span<const std::string> args);

// "Korvane acceptance smoke failed: {error}".
Error acceptance_smoke_error(std::string_view error);

// The message in double quotes, with quotes, backslashes and control characters escaped
// (\", \\, \n, \r, \t, \0, else \u{hex}). Bytes that are not UTF-8 show as U+FFFD.
std::string debug_form(std::string_view message);

// Runs the entry; writes its text to `out` and returns 0, or writes "Error: " with the
// error's debug form and a line feed to `err` and returns 1. Text that cannot be written to
// `out` is such an error too.
int main_error_exit(std::span<const std::string> args, std::FILE* out, std::FILE* err);

}  // namespace korvane::program
