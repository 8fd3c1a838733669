/*
 * Checks a web address and starts a helper program to open it, keeping each started child in a
 * list. Every open first drops the children that have ended, so the list does not grow with each
 * link opened.
 */
#include "platform/link_opener.hpp"

#include <algorithm>
#include <optional>

#include "common/ascii.hpp"

namespace korvane::platform {

bool is_openable_web_address(std::string_view url) {
  const auto after_scheme = [&](std::string_view scheme) -> std::optional<std::string_view> {
    if (!text::ascii_istarts_with(url, scheme)) return std::nullopt;
    return url.substr(scheme.size());
  };
  std::optional<std::string_view> rest = after_scheme("https://");
  if (!rest) rest = after_scheme("http://");
  if (!rest || rest->empty()) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

Result<void> LinkOpener::open(std::string_view url) {
  reap();
  if (!is_openable_web_address(url)) return fail("not a web address");
  auto child = ChildProcess::spawn({program_, std::string(url)}, StreamChoice{});
  if (!child.ok()) return child.error();
  children_.push_back(std::move(*child));
  return {};
}

void LinkOpener::reap() {
  // An empty try_wait result means the child is still running, so it stays in the list.
  children_.remove_if([](ChildProcess& child) { return child.try_wait().has_value(); });
}

}  // namespace korvane::platform
