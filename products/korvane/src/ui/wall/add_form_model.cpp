/*
 * Works out what the form stands for from the draft alone, keeping no state of its own. A trimmed
 * host is blank, a full URL, a foreign scheme or a bare host, and composed_url answers only for
 * the last. The refusal, the preview and the add request all go through effective_url, so the form
 * judges, shows and sends the same URL.
 */
#include "ui/wall/add_form_model.hpp"

#include <algorithm>
#include <cmath>

#include "common/unicode_whitespace.hpp"
#include "model/sanitized_url.hpp"
#include "services/live_monitor/ffmpeg_command.hpp"

namespace korvane::ui::wall {


using services::cameras::kVendorPresets;

const VendorPreset& preset_at(std::size_t vendor_index) {
  return kVendorPresets[vendor_index < kVendorPresets.size() ? vendor_index : 0];
}

// Needs at least one preset: with an empty table, size() - 1 would wrap round to a huge index.
std::size_t highlighted_preset(std::size_t vendor_index) { return std::min(vendor_index, kVendorPresets.size() - 1); }

bool is_full_url(std::string_view host) {
  const std::string_view trimmed = common::trim_unicode_whitespace(host);
  return trimmed.size() >= 7 && services::live_monitor::is_camera_url(trimmed);
}

bool has_foreign_scheme(std::string_view host) {
  const std::string_view trimmed = common::trim_unicode_whitespace(host);
  const auto colon = trimmed.find("://");
  // Ruling out a colon at 0 also keeps the scheme non-empty, which front() below requires.
  if (colon == std::string_view::npos || colon == 0 || is_full_url(trimmed)) return false;
  // A scheme: a letter, then letters, digits, "+", "-" or ".".
  const std::string_view scheme = trimmed.substr(0, colon);
  const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!is_letter(scheme.front())) return false;
  return std::all_of(scheme.begin(), scheme.end(), [&](char c) {
    return is_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

std::optional<std::string> composed_url(std::string_view host, std::size_t vendor_index, StreamChoice choice) {
  const std::string_view trimmed = common::trim_unicode_whitespace(host);
  if (trimmed.empty() || is_full_url(trimmed) || has_foreign_scheme(trimmed)) return std::nullopt;
  return services::cameras::rtsp_url_from_form(trimmed, preset_at(vendor_index), choice == StreamChoice::Sub);
}

std::string effective_url(const WallDraft& draft) {
  const std::string_view host = common::trim_unicode_whitespace(draft.camera_host);
  // A foreign scheme is returned as typed so that form_refuses_url can see it; otherwise the form
  // would quietly fall back to draft.url.
  if (is_full_url(host) || has_foreign_scheme(host)) return std::string(host);
  if (auto url = composed_url(host, draft.vendor_index, draft.stream_choice)) return *url;
  return std::string(common::trim_unicode_whitespace(draft.url));
}

bool form_refuses_url(const WallDraft& draft) {
  const std::string url = effective_url(draft);
  // An empty URL is not refused, so an untouched form shows no error; the caller tests for
  // emptiness itself.
  return !url.empty() && !services::live_monitor::is_camera_url(url);
}

UrlPreview url_preview(const WallDraft& draft) {
  const std::string url = effective_url(draft);
  if (!url.empty()) return {rtsp::model::sanitize_url(url), false};
  const VendorPreset& preset = preset_at(draft.vendor_index);
  // For a preset with port 554 and path "/live" this would read ":554/live".
  return {":" + std::to_string(preset.port) +
              std::string(services::cameras::preset_path(preset, draft.stream_choice == StreamChoice::Sub)),
          true};
}

// A width of 300 gives user 147, password 147, probe 78 and add 216. A width of 100 is raised to
// 180, giving 87, 87, 64 and 110.
FormWidths form_widths(float available_width) {
  FormWidths w;
  w.row = std::max(available_width, 180.0f);
  w.user = std::max(std::floor((w.row - 6.0f) * 0.5f), 84.0f);
  w.password = std::max(w.row - 6.0f - w.user, 64.0f);
  w.probe_button = std::min(std::floor(w.row * 0.36f), 78.0f);
  w.add_button = std::max(w.row - 6.0f - w.probe_button, 100.0f);
  return w;
}

std::string password_hint(const orvex::i18n::Catalog& catalog) {
  const std::string_view full = catalog.lookup("bar.password_hint");
  // Chinese and Japanese open the aside with the full-width "（".
  const std::size_t aside = std::min(full.find('('), full.find("\uFF08"));
  // npos is the largest size_t, so min picks whichever bracket was found, and with neither the
  // whole text is kept.
  const std::string_view before = common::trim_unicode_whitespace(full.substr(0, aside));
  return std::string(before.empty() ? catalog.lookup("bar.auth") : before);
}

AddCameraRequest form_add_request(const WallDraft& draft) {
  AddCameraRequest request;
  // Goes out as typed, without trimming.
  request.name = draft.camera_name;
  request.url = effective_url(draft);
  request.username = std::string(common::trim_unicode_whitespace(draft.username));
  request.password = draft.password;
  // Asks whether the preset made the URL, not whether one is selected: with a blank host the URL
  // comes from draft.url and no vendor is sent.
  if (composed_url(draft.camera_host, draft.vendor_index, draft.stream_choice)) {
    request.vendor = std::string(preset_at(draft.vendor_index).name);
  }
  request.watch_now = true;
  request.transport = draft.transport == TransportPreference::Udp ? TransportPreference::Udp : TransportPreference::Tcp;
  return request;
}

}  // namespace korvane::ui::wall
