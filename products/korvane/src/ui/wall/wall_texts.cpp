/*
 * Pairs the wall's text keys with their English wording in one fixed table and hands it out in two
 * forms, as a span of the entries and as an English catalog made from them. Both forms come from
 * the same array, so a text is added or changed in one place.
 */
#include "ui/wall/wall_texts.hpp"

#include <array>

namespace korvane::ui::wall {
namespace {

using orvex::i18n::CatalogEntry;

// The array takes its length from the list, so a new entry needs no count changed elsewhere. Keys
// are plain strings that callers repeat, so renaming one here means renaming it at each lookup
// too. The names in braces must match the arguments passed in: live_badge_text fills "count" and
// empty_slot_text fills "slot".
constexpr std::array kEntries = {
    CatalogEntry{"wall.title", "Multi-Camera Live Monitor Wall"},
    CatalogEntry{"status.live_badge", "{count} LIVE"},
    CatalogEntry{"wall.ffmpeg_missing", "FFmpeg not in PATH (Probe-only)"},
    CatalogEntry{"wall.empty_slot", "CAM SLOT {slot} \u2014 Add camera in left dock"},
    CatalogEntry{"wall.empty_title", "Live Camera Monitor Ready"},
    CatalogEntry{"wall.empty_desc",
                 "Scan your local network for ONVIF cameras, pick a vendor RTSP template on the left, or paste any "
                 "rtsp:// URL above."},
    CatalogEntry{"wall.scan_lan", "Scan LAN Cameras"},
    CatalogEntry{"bar.open", "Open PCAP"},
    CatalogEntry{"wall.watch", "Watch"},
    CatalogEntry{"wall.badge_standby", "STANDBY"},
    CatalogEntry{"wall.badge_connecting", "CONNECTING"},
    CatalogEntry{"wall.badge_live", "LIVE"},
    CatalogEntry{"wall.badge_reconnecting", "RECONNECT"},
    CatalogEntry{"wall.badge_error", "ERROR"},
    CatalogEntry{"wall.standby", "Stream in Standby"},
    CatalogEntry{"wall.connecting", "Connecting stream\u2026"},
    CatalogEntry{"wall.awaiting_frame", "Awaiting video frame\u2026"},
    CatalogEntry{"wall.reconnecting", "Reconnecting stream\u2026"},
    CatalogEntry{"wall.stream_error", "Stream Error"},
    CatalogEntry{"bar.stop", "Stop"},
    CatalogEntry{"wall.snapshot", "PNG"},
    CatalogEntry{"wall.record", "Rec MP4"},
    CatalogEntry{"wall.stop_rec", "Stop Rec"},
    CatalogEntry{"wall.diagnose", "Diagnose"},
    CatalogEntry{"wall.discover_title", "LAN ONVIF Discovery"},
    CatalogEntry{"wall.scanning", "Scanning LAN\u2026"},
    CatalogEntry{"wall.discover_hint", "Scans 239.255.255.250:3702 for ONVIF cameras on your local subnet."},
    CatalogEntry{"wall.add_short", "Add"},
    CatalogEntry{"wall.add_title", "Add Camera / Vendor Path"},
    CatalogEntry{"wall.name_hint", "Camera name (optional)"},
    CatalogEntry{"wall.host_hint", "Camera IP or full rtsp:// URL"},
    CatalogEntry{"bar.username_hint", "Username"},
    CatalogEntry{"bar.password_hint", "Password (memory-only, never persisted)"},
    CatalogEntry{"bar.auth", "Auth"},
    CatalogEntry{"wall.main_stream", "Main Stream"},
    CatalogEntry{"wall.sub_stream", "Sub Stream"},
    CatalogEntry{"wall.add_watch", "Add & Watch Live"},
    CatalogEntry{"bar.probe", "Probe"},
    CatalogEntry{"wall.saved_title", "Saved Cameras"},
    CatalogEntry{"wall.saved_empty", "No cameras saved yet. Scan your LAN or enter an IP/URL above."},
    CatalogEntry{"wall.remove_camera", "Remove camera"},
};

}  // namespace

// The span points into an array that lives as long as the program, so callers may keep it.
std::span<const CatalogEntry> wall_text_entries() { return kEntries; }

// The catalog is returned by value on each call, made from the static table with its second
// argument left empty.
orvex::i18n::Catalog wall_catalog() { return orvex::i18n::Catalog{kEntries, {}, orvex::i18n::Language::English}; }

}  // namespace korvane::ui::wall
