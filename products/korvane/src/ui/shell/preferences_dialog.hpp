#pragma once
// The preferences dialog: theme and language take effect at once (each through its action);
// the default transport, User-Agent preset, capture window and time-out are edited in the
// working copy and reach the preferences only with Apply & Save.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/context.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;
namespace action = model::action;

namespace preferences {

struct LanguageChoice {
  std::string_view name;  // the language's own name, never translated
  std::string_view code;  // what is stored
};
inline constexpr std::array<LanguageChoice, 10> kLanguages = {{
    {"English", "en"},
    {"简体中文", "zh-CN"},
    {"繁體中文", "zh-TW"},
    {"日本語", "ja"},
    {"한국어", "ko"},
    {"Deutsch", "de"},
    {"Français", "fr"},
    {"Español", "es"},
    {"Português", "pt"},
    {"Русский", "ru"},
}};

inline constexpr std::array<std::string_view, 5> kUserAgentLabels = {"Korvane", "LibVLC", "FFmpeg (Lavf)", "OpenCV",
                                                                      "go2rtc / Frigate"};

// The language button shown selected for a stored code (read leniently; unknown is English).
std::size_t selected_language(std::string_view stored_code);

// A slider's range and step, and the value a pointer position gives.
struct SliderRange {
  double min = 0;
  double max = 1;
  double step = 1;
  // The nearest value on the step within the range; a value that is no number gives `min`.
  double snap(double value) const;
  // The value at a fraction (0..1) of the track.
  double at_fraction(double fraction) const;
};
inline constexpr SliderRange kCaptureSeconds{1, 30, 1};
inline constexpr SliderRange kTimeoutMs{1000, 15000, 500};

// What Apply & Save pushes: the four working values.
action::ApplyPreferences apply_action(const WorkspaceState& working);

}  // namespace preferences

void preferences_dialog(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working,
                        std::vector<UiAction>& actions);

}  // namespace korvane::ui::shell
