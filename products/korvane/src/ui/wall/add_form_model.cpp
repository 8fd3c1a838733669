#include "ui/wall/add_form_model.hpp"

#include <algorithm>
#include <cmath>

#include "common/unicode_whitespace.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::ui::wall {


using services::cameras::kVendorPresets;

const VendorPreset& preset_at(std::size_t vendor_index) {
  return kVendorPresets[vendor_index < kVendorPresets.size() ? vendor_index : 0];
}

std::size_t highlighted_preset(std::size_t vendor_index) { return std::min(vendor_index, kVendorPresets.size() - 1); }

bool is_full_url(std::string_view host) {
  const std::string_view trimmed = common::trim_unicode_whitespace(host);
  return trimmed.size() >= 7 && trimmed.starts_with("rtsp://");
}

std::optional<std::string> composed_url(std::string_view host, std::size_t vendor_index, StreamChoice choice) {
  const std::string_view trimmed = common::trim_unicode_whitespace(host);
  if (trimmed.empty() || is_full_url(trimmed)) return std::nullopt;
  return services::cameras::rtsp_url_from_form(trimmed, preset_at(vendor_index), choice == StreamChoice::Sub);
}

std::string effective_url(const WallDraft& draft) {
  const std::string_view host = common::trim_unicode_whitespace(draft.camera_host);
  if (is_full_url(host)) return std::string(host);
  if (auto url = composed_url(host, draft.vendor_index, draft.stream_choice)) return *url;
  return std::string(common::trim_unicode_whitespace(draft.url));
}

UrlPreview url_preview(const WallDraft& draft) {
  const std::string url = effective_url(draft);
  if (!url.empty()) return {rtsp::model::sanitize_url(url), false};
  const VendorPreset& preset = preset_at(draft.vendor_index);
  return {":" + std::to_string(preset.port) +
              std::string(services::cameras::preset_path(preset, draft.stream_choice == StreamChoice::Sub)),
          true};
}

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
  const std::string_view before = common::trim_unicode_whitespace(full.substr(0, aside));
  return std::string(before.empty() ? catalog.lookup("bar.auth") : before);
}

AddCameraRequest form_add_request(const WallDraft& draft) {
  AddCameraRequest request;
  request.name = draft.camera_name;
  request.url = effective_url(draft);
  request.username = std::string(common::trim_unicode_whitespace(draft.username));
  request.password = draft.password;
  request.vendor = std::string(preset_at(draft.vendor_index).name);
  request.watch_now = true;
  request.transport = draft.transport == TransportPreference::Udp ? TransportPreference::Udp : TransportPreference::Tcp;
  return request;
}

}  // namespace korvane::ui::wall
