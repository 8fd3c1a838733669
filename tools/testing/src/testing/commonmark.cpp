/*
 * Renders Markdown by writing it to a temporary folder and running cmark on that file, and escapes
 * plain text the same way so that tests can search for it in the HTML.
 */
#include "testing/commonmark.hpp"

#include <fstream>

#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::testing {

std::optional<std::string> commonmark_missing() {
  const auto run = run_process({"cmark", "--version"}, {.standard_error = StandardError::discard});
  if (run.status == 0) return std::nullopt;
  return "cmark cannot run (" + run.failure + "); install Debian's cmark package to run this test";
}

std::optional<std::string> render_commonmark(std::string_view markdown) {
  TempFolder folder("korvane-cmark");
  if (!folder.ok()) return std::nullopt;
  const auto file = folder / "text.md";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before cmark opens it.
  std::ofstream(file, std::ios::binary) << markdown;
  const auto run = run_process({"cmark", file.string()});
  if (run.status != 0) return std::nullopt;
  return run.output;
}

std::string commonmark_html_text(std::string_view text) {
  std::string out;
  // Each input character is replaced once, so the "&" of an added reference is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace korvane::testing
