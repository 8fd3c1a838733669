#include "system/open_url.hpp"

#include <memory>
#include <thread>

#include "system/child_process.hpp"

namespace korvane::system {

Result<void> open_url(const std::string& url) {
  auto child = ChildProcess::spawn({"xdg-open", url}, StreamChoice{});
  if (!child.ok()) return fail(std::string(child.error_text()));
  // xdg-open hands the address to the browser and ends; waiting for it here would stall the
  // frame, and dropping it would kill it.
  std::thread([process = std::make_shared<ChildProcess>(std::move(*child))] { process->wait(); }).detach();
  return {};
}

}  // namespace korvane::system
