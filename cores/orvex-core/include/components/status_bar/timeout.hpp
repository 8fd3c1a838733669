#pragma once
// The status bar's message timer: a message expires 5.0 s after it first appeared; the same
// message keeps its deadline, a different one (title or text) starts a fresh 5 s.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/context.hpp"

namespace korvane::orvex {

struct StatusMessageTimeout {
  struct Held {
    std::string title;
    std::string text;
    double deadline = 0.0;
  };
  std::optional<Held> held;
};

namespace status_bar::timeout {
inline constexpr double message_seconds = 5.0;
using Message = std::pair<std::string_view, std::string_view>;
// True once the message has been shown for its full time; requests the frame at the deadline.
bool message_expired(StatusMessageTimeout& state, Context& ctx, std::optional<Message> message);
}  // namespace status_bar::timeout

}  // namespace korvane::orvex
