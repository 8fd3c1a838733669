#pragma once
// Opening a web address in the user's browser: `xdg-open` with the address as its one argument,
// never through a shell. The UI thread does not wait; a helper thread reaps the child.
#include <string>

#include "common/result.hpp"

namespace korvane::system {

// Fails with the system's text when xdg-open cannot be started.
Result<void> open_url(const std::string& url);

}  // namespace korvane::system
