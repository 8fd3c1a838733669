#pragma once
// The application's colours: the fourteen theme colours of the dark and the light palette that
// replace the component library's, and which of the two the theme preference picks.
#include <optional>

#include "services/settings/settings_record.hpp"
#include "theme/theme.hpp"

namespace korvane::ui::shell {

// The library's default theme of that brightness with the application's colours and
// comfortable density.
orvex::Theme app_theme(bool dark);

// Dark, light, or the system's mode (light only when the system reports light).
bool palette_is_dark(services::settings::AppTheme preference, std::optional<bool> system_dark);

}  // namespace korvane::ui::shell
