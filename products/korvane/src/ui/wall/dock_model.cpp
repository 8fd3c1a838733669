/*
 * Holds the dock's decisions apart from its drawing: what a row shows, which action its button
 * sends, and how a long URL is shortened to a width. Apart from select_camera, which overwrites
 * fields of the draft, the functions compute a result from their arguments and keep no state. The
 * state byte ties several of them together, since saved_state_byte produces the value that the
 * dot's colour and the watch-or-stop choice are looked up by.
 */
#include "ui/wall/dock_model.hpp"

#include <algorithm>
#include <cmath>

#include "common/unicode_whitespace.hpp"

namespace korvane::ui::wall {


using orvex::Color;

// Also the bound for indexing the discovered list: 12 cameras give 8 rows, 3 give 3.
std::size_t discovered_rows_shown(std::size_t discovered) { return std::min(discovered, kMaxDiscoveredRows); }

AddCameraRequest discovered_add_request(const DiscoveredCamera& camera, const WallDraft& draft) {
  AddCameraRequest request;
  request.name = camera.name;
  request.url = camera.rtsp_url;
  request.username = std::string(common::trim_unicode_whitespace(draft.username));
  request.password = draft.password;
  request.vendor = camera.vendor;
  request.watch_now = true;
  request.transport = draft.transport;
  return request;
}

WallPalette wall_palette(bool dark) {
  if (dark) return {Color::from_hex(0x34D399), Color::from_hex(0xF59E0B), Color::from_hex(0xF87171)};
  return {Color::from_hex(0x059669), Color::from_hex(0xD97706), Color::from_hex(0xDC2626)};
}

std::uint8_t saved_state_byte(const std::unordered_map<std::string, LiveStatus>& statuses, const std::string& camera_id) {
  const auto found = statuses.find(camera_id);
  // A missing status and Standby both yield 0, so a camera that was never started looks like one
  // on standby. The other values follow the order of LiveState, which the cases in saved_dot_color
  // depend on.
  return found == statuses.end() ? 0 : std::uint8_t(found->second.state);
}

Color saved_dot_color(std::uint8_t state, const orvex::Theme& theme, const WallPalette& palette) {
  switch (state) {
    case 1: return theme.accent;
    case 2: return palette.green;
    case 3: return palette.amber;
    case 4: return palette.red;
    default: return theme.text_muted;
  }
}

SavedRowButton watch_or_stop(std::uint8_t state) {
  // Tests the same condition as watch_or_stop_action; if they differed, the button would show one
  // action and send the other.
  if (state == 0) return {104, "wall.watch"};
  return {106, "bar.stop"};
}

WallAction watch_or_stop_action(std::uint8_t state, const std::string& camera_id) {
  if (state == 0) return action::WatchCamera{camera_id};
  return action::StopCamera{camera_id};
}

void select_camera(WallDraft& draft, const SavedCamera& camera) {
  draft.selected_camera_id = camera.id;
  draft.url = camera.sanitized_url;
  draft.username = camera.username;
  draft.transport = camera.transport;
}

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Steps over UTF-8 continuation bytes so a cut never splits a character: from 0 in "é", which is
// two bytes, it returns 2. Needs at < text.size().
std::size_t next_scalar(std::string_view text, std::size_t at) {
  do ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

// The same step backwards; needs at > 0, since the index is unsigned and would wrap around.
std::size_t previous_scalar(std::string_view text, std::size_t at) {
  do --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

std::string joined(std::string_view text, std::size_t head_end, std::size_t tail_start) {
  return std::string(text.substr(0, head_end)) + std::string(kEllipsis) + std::string(text.substr(tail_start));
}

}  // namespace

std::string elide_url_middle(std::string_view url, float max_width, const MeasureText& measure) {
  if (measure(url) <= max_width) return std::string(url);
  const auto scheme_end = url.find("://");
  if (scheme_end != std::string_view::npos) {
    const std::size_t host_start = scheme_end + 3;
    const std::size_t authority_end = std::min(url.find('/', host_start), url.size());
    const std::string_view path = url.substr(authority_end);
    // The start through the port, then as much of the path's end as fits; without the scheme
    // (the ellipsis in front stands for it) when even that is too wide.
    for (const std::string& start : {std::string(url.substr(0, authority_end)),
                                     std::string(kEllipsis) + std::string(url.substr(host_start, authority_end - host_start))}) {
      // In the first round this is the full URL, already found too wide, so it can only succeed
      // once the scheme has been dropped.
      if (measure(start + std::string(path)) <= max_width) return start + std::string(path);
      if (measure(start + std::string(kEllipsis)) > max_width) continue;
      std::size_t tail = url.size();
      // Takes in the path from its end, one character at a time, and stops at the authority so
      // that the host is not repeated. If nothing of the path fits, the result ends in the
      // ellipsis.
      while (tail > authority_end &&
             measure(start + std::string(kEllipsis) + std::string(url.substr(previous_scalar(url, tail)))) <= max_width) {
        tail = previous_scalar(url, tail);
      }
      return start + std::string(kEllipsis) + std::string(url.substr(tail));
    }
  }
  // Start and end in turn, one scalar value at a time, while they fit.
  std::size_t head = 0;
  std::size_t tail = url.size();
  // Ends when neither side could grow in a round. A width too small for even one character leaves
  // the ellipsis alone.
  for (bool grew = true; grew;) {
    grew = false;
    if (head < tail && measure(joined(url, next_scalar(url, head), tail)) <= max_width) {
      head = next_scalar(url, head);
      grew = true;
    }
    if (tail > head && measure(joined(url, head, previous_scalar(url, tail))) <= max_width) {
      tail = previous_scalar(url, tail);
      grew = true;
    }
  }
  return joined(url, head, tail);
}

bool remove_guard_holds(orvex::Vec2 removed_at, std::optional<orvex::Vec2> pointer) {
  // A click may wobble by a pixel or two; moving on is more than that.
  constexpr float kStillDistance = 2.0f;
  // Each axis is checked on its own: 2 points right and 2 down still hold, 3 points on either axis
  // release the guard, and so does having no pointer position.
  return pointer && std::abs(pointer->x - removed_at.x) <= kStillDistance &&
         std::abs(pointer->y - removed_at.y) <= kStillDistance;
}

}  // namespace korvane::ui::wall
