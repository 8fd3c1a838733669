/*
 * Joins a host, a preset's port and one of its two stream paths into an RTSP URL, with a fixed
 * address for a blank host.
 */
#include "services/cameras/vendor_presets.hpp"

#include "common/unicode_whitespace.hpp"

namespace korvane::services::cameras {

std::string_view preset_path(const VendorPreset& preset, bool sub_stream) {
  return sub_stream ? preset.sub_path : preset.main_path;
}

std::string rtsp_url_from_form(std::string_view host, const VendorPreset& preset, bool sub_stream) {
  std::string_view trimmed = common::trim_unicode_whitespace(host);
  if (trimmed.empty()) trimmed = "192.168.1.100";
  std::string url = "rtsp://";
  url += trimmed;
  url += ':';
  url += std::to_string(preset.port);
  // No slash is added, so a preset's path must begin with one.
  url += preset_path(preset, sub_stream);
  return url;
}

}  // namespace korvane::services::cameras
