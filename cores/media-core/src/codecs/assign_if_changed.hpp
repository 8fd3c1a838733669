#pragma once
// Writes a text over a kept one only when it differs. Results kept from packet to packet mostly
// hold the very texts the next packet needs (the same unit labels, track, stream and capture
// millisecond), and comparing a short text costs far less than writing it again.
#include <optional>
#include <string>
#include <string_view>

namespace korvane::media {

inline void assign_if_changed(std::string& kept, std::string_view text) {
  if (std::string_view(kept) != text) kept.assign(text);
}

inline void assign_if_changed(std::optional<std::string>& kept, std::string_view text) {
  if (kept) {
    assign_if_changed(*kept, text);
  } else {
    kept.emplace(text);
  }
}

inline void assign_if_changed(std::optional<std::string>& kept, const std::optional<std::string>& text) {
  if (text) {
    assign_if_changed(kept, std::string_view(*text));
  } else {
    kept.reset();
  }
}

}  // namespace korvane::media
