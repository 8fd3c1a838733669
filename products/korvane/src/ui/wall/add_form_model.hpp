#pragma once
// The add-camera form's decisions: which preset a stored index reads as, when the host is a
// full URL, the URL the form stands for, its preview, the widths of the rows and the requests
// its buttons send.
#include <optional>
#include <string>
#include <string_view>

#include "services/cameras/vendor_presets.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {


using services::cameras::VendorPreset;

// An index of 7 or more reads as preset 0.
const VendorPreset& preset_at(std::size_t vendor_index);
// The select's highlighted row: the index, at most 6.
std::size_t highlighted_preset(std::size_t vendor_index);

// Trimmed, at least 7 bytes and starting with a scheme the live view opens: "rtsp://" or
// "rtsps://", in any case.
bool is_full_url(std::string_view host);
// Trimmed, it starts with a scheme ("http://", "file://" …) the live view does not open.
bool has_foreign_scheme(std::string_view host);
// The preset's URL for a trimmed host that is neither blank nor a full URL.
std::optional<std::string> composed_url(std::string_view host, std::size_t vendor_index, StreamChoice choice);
// The URL typed as host (also one of a foreign scheme), else the composed URL, else the
// trimmed connection URL, else "".
std::string effective_url(const WallDraft& draft);
// The effective URL is not one the live view can open: nothing may be added or probed, and
// the host field says why.
bool form_refuses_url(const WallDraft& draft);

struct UrlPreview {
  std::string text;
  bool muted = false;  // no URL yet: ":{port}{path}" in the muted colour
  bool operator==(const UrlPreview&) const = default;
};
// The effective URL with its secrets redacted.
UrlPreview url_preview(const WallDraft& draft);

struct FormWidths {
  float row = 0.0f;        // W
  float user = 0.0f;       // F
  float password = 0.0f;
  float add_button = 0.0f;
  float probe_button = 0.0f;  // P
  bool operator==(const FormWidths&) const = default;
};
FormWidths form_widths(float available_width);

// The text of "bar.password_hint" before its first "(" or "（", trimmed; "bar.auth" when that is empty.
std::string password_hint(const orvex::i18n::Catalog& catalog);

// What "Add & Watch Live" sends: the effective URL, the preset's vendor name when the preset
// composed the URL (none for a typed URL), the user name trimmed and the password as typed;
// auto-dual becomes tcp.
AddCameraRequest form_add_request(const WallDraft& draft);

}  // namespace korvane::ui::wall
