/*
 * Supplies a small English catalog for tests that draw pages without the application's own one.
 * The pages look up each text by its key, and page_catalog() wraps the fixed table below in the
 * catalog type they expect. The table is a constant that lives as long as the program, so a
 * catalog built over it can be kept for as long as a test needs.
 */
#pragma once
// The English texts of the keys the overview and GOP chart look up, as the application catalog
// holds them, for tests that run the pages with a catalog view of their own.
#include "i18n/catalog.hpp"

namespace korvane::ui_overview::testing {

// Names in braces are filled in by the code that shows the text: "{count} lost" with 10 reads "10
// lost". They must keep the exact names that code passes, and keys must match the pages' lookups
// letter for letter.
inline constexpr orvex::i18n::CatalogEntry kPageTexts[] = {
    {"ov.kpi_video", "VIDEO BITSTREAM"},
    {"ov.kpi_startup", "STARTUP & GOP"},
    {"ov.kpi_rtp", "RTP DELIVERY"},
    {"ov.kpi_transport", "TRANSPORT MATRIX"},
    {"ov.no_idr", "No IDR"},
    {"ov.lost_badge", "{count} lost"},
    {"ov.udp_blocked", "UDP Blocked"},
    {"ov.root_cause", "Root Cause"},
    {"ov.next_action", "Recommended Fix"},
    {"ov.copy_ai", "Copy Summary"},
    {"ov.pin_a", "Pin Baseline A"},
    {"cmp.open_short", "A/B Compare"},
    {"wall.watch", "Watch"},
    {"ov.dual_title", "Auto Dual-Transport Proof (TCP vs UDP)"},
    {"ov.findings_title", "Evidence-Backed Findings"},
    {"ov.no_anomalies", "No protocol, network, or codec anomalies detected."},
    {"ov.recipes_title", "Tailored Verification & Pipeline Recipes"},
    {"ov.copy_cmd", "Copy Command"},
    {"ov.empty_title", "No Stream Probe Loaded Yet"},
    {"ov.empty_desc",
     "Paste an rtsp:// URL in the toolbar and click Probe, click Diagnose on any live camera tile, or open a "
     "PCAP/.kvsession capture."},
    {"startup.probe_now", "Run Probe"},
    {"tab.wall", "Live Wall"},
    {"bar.open", "Open PCAP"},
    {"menu.load_sample", "Load Example Trace"},
    {"ov.ladder_title", "RTSP Handshake Sequence Ladder"},
    {"ov.steps_count", "{count} steps"},
    {"ov.ladder_empty", "No RTSP handshake messages captured yet."},
    {"ov.ladder_client", "CLIENT"},
    {"ov.ladder_camera", "CAMERA"},
    {"ov.scope_title", "Bitrate, Jitter & Packet-Loss Oscilloscope"},
    {"ov.scope_empty", "Awaiting RTP media packets for live telemetry scope..."},
    {"ov.gop_preview", "GOP & Access-Unit X-Ray Preview"},
    {"ov.open_gop", "Inspect Full GOP X-Ray"},
    {"gop.empty", "No video access units captured in this session."},
    {"gop.badge_loss", "PACKET LOSS"},
    {"gop.badge_cascade", "CORRUPTED CASCADE"},
    {"gop.chart_caption", "Showing frames #{start}..#{end} of {total}  (Click any bar to inspect)"},
};

// The second table is left empty, so all texts come from the one above.
inline orvex::i18n::Catalog page_catalog() { return orvex::i18n::Catalog{kPageTexts, {}, orvex::i18n::Language::English}; }

}  // namespace korvane::ui_overview::testing
