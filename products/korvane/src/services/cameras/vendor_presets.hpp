#pragma once
// The RTSP paths and ports of common camera vendors, and the URL the add-camera form makes of
// a host and one of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::services::cameras {

struct VendorPreset {
  std::string_view name;
  std::string_view main_path;
  std::string_view sub_path;
  std::uint16_t port = 554;
};

// Main or sub stream of a preset.
enum class StreamChoice : std::uint8_t { Main = 0, Sub = 1 };

inline constexpr std::array<VendorPreset, 7> kVendorPresets = {{
    {"Hikvision", "/Streaming/Channels/101", "/Streaming/Channels/102", 554},
    {"Dahua / Amcrest", "/cam/realmonitor?channel=1&subtype=0", "/cam/realmonitor?channel=1&subtype=1", 554},
    {"Axis", "/axis-media/media.amp", "/axis-media/media.amp?resolution=640x360", 554},
    {"Reolink", "/h264Preview_01_main", "/h264Preview_01_sub", 554},
    {"TP-Link Tapo", "/stream1", "/stream2", 554},
    {"UniFi Protect", "/s0", "/s2", 7447},
    {"MediaMTX / Generic", "/live", "/sub", 8554},
}};

// The main or the sub stream's path of a preset.
std::string_view preset_path(const VendorPreset& preset, bool sub_stream);

// "rtsp://{host}:{port}{path}" with the host trimmed, "192.168.1.100" for a blank one.
std::string rtsp_url_from_form(std::string_view host, const VendorPreset& preset, bool sub_stream);

}  // namespace korvane::services::cameras
