#pragma once
// Opens web addresses in the system's browser through xdg-open, started with an argument
// vector (never a shell string). Only http and https addresses are handed over: anything
// else (a local file, another scheme, text that xdg-open would read as an option) is refused.
// UI thread only; nothing here waits for the browser.
#include <string>
#include <string_view>
#include <list>

#include "common/result.hpp"
#include "platform/child_process.hpp"

namespace korvane::platform {

// "http://…" or "https://…" (ASCII case ignored in the scheme) with no white space or control
// characters and something after the scheme.
bool is_openable_web_address(std::string_view url);

class LinkOpener {
 public:
  // `program` is looked up in PATH; tests give a stand-in.
  explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

  // Errors: "not a web address", or why the program could not be started.
  Result<void> open(std::string_view url);
  // Forgets the helpers that have ended; the ones still running are ended with the opener.
  void reap();
  std::size_t running() const { return children_.size(); }

 private:
  std::string program_;
  std::list<ChildProcess> children_;
};

}  // namespace korvane::platform
