/*
 * Turns the arguments into a road, runs it and maps the outcome to output and exit status.
 * main_error_exit calls run_entry, which visits the road that choose_road picked. Text and errors
 * travel back as a Result, so the roads here print neither themselves; main_error_exit writes
 * them.
 */
#include "program/command_line.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "program/gui_road.hpp"
#include "backend/acceptance/acceptance_smoke.hpp"
#include "common/utf8.hpp"

namespace korvane::program {
namespace {

// Merges the lambdas' call operators, so std::visit picks one by the road's type. A new road
// without its lambda in run_entry does not compile.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

void append_hex_escape(std::string& out, std::uint32_t code_point) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[code_point & 0xF]);
    code_point >>= 4;
  } while (code_point != 0);
  out += "\\u{" + digits + "}";
}

// errno of the failed write or flush, 0 when everything was written.
int write_all(std::FILE* stream, std::string_view text) {
  // Successful calls do not reset errno, so an old value could otherwise be reported as the cause.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush runs even after a short write, and matters after a full one: buffered text may fail
  // only here.
  if (std::fflush(stream) == 0 && written) return 0;
  // A failure that left errno at 0 becomes EIO, since returning 0 would mean success.
  return errno != 0 ? errno : EIO;
}

}  // namespace

Road choose_road(std::span<const std::string> args) {
  if (args.empty()) return OpenWindow{};
  const std::string& first = args[0];
  if (first == "--version" && args.size() == 1) return PrintText{kVersionText};
  if (first == "--help" && args.size() == 1) return PrintText{kUsageText};
  // Once this flag comes first, the window is never opened: any other shape of the arguments gives
  // the usage error.
  if (first == "--acceptance-smoke") {
    if (args.size() == 3 && args[1] == "--output-dir") return AcceptanceSmoke{args[2]};
    return AcceptanceUsageError{};
  }
  // Any other first argument becomes the launch target as it stands; later arguments are not
  // looked at.
  return OpenWindow{first};
}

Error acceptance_smoke_error(std::string_view error) {
  return fail("Korvane acceptance smoke failed: " + std::string(error));
}

Result<std::string> run_entry(std::span<const std::string> args) {
  return std::visit(
      Overloaded{
          [](const PrintText& road) -> Result<std::string> { return std::string(road.text) + "\n"; },
          [](const AcceptanceSmoke& road) -> Result<std::string> {
            auto report = backend::acceptance::run_acceptance_smoke(road.output_dir);
            if (!report.ok()) return acceptance_smoke_error(report.error_text());
            return *report + "\n";
          },
          [](const AcceptanceUsageError&) -> Result<std::string> { return fail(std::string(kAcceptanceUsageError)); },
          [](const OpenWindow& road) -> Result<std::string> {
            auto ran = start_native_window(road.launch_target);
            if (!ran.ok()) return ran.error();
            // Empty text makes main_error_exit write zero bytes, which counts as a complete write,
            // so a window that ran without error ends with status 0.
            return std::string();
          },
      },
      choose_road(args));
}

std::string debug_form(std::string_view message) {
  // Decoding comes first because the loop relies on valid UTF-8 when it pairs 0xC2 with the byte
  // after it.
  const std::string text = common::decode_utf8_lossy(message);
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Each `continue` moves the for loop on to the next byte; only the default case reaches the
    // checks below.
    switch (byte) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      append_hex_escape(out, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080 to U+009F, the C1 control characters (the text is valid UTF-8 here).
      append_hex_escape(out, static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

int main_error_exit(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  Result<std::string> result = run_entry(args);
  if (result.ok()) {
    // A report that never reached its reader is no success (a full disk, a closed pipe).
    const int error_number = write_all(out, *result);
    if (error_number == 0) return 0;
    // Replaces the success with an error, so control falls through to the error path below and the
    // status is 1.
    result = fail("failed to write standard output: " + std::string(std::strerror(error_number)));
  }
  // Standard error has nowhere better to report its own failure to.
  (void)write_all(err, "Error: " + debug_form(result.error_text()) + "\n");
  return 1;
}

}  // namespace korvane::program
