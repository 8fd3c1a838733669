#pragma once
// The name of a transport preference as the toolbar's button and the wall's tiles show it.
#include <string_view>

#include "domain/enums.hpp"

namespace korvane::ui::kit {

// "Auto TCP+UDP", "TCP", "UDP": fixed texts in every language.
std::string_view transport_label(domain::TransportPreference transport);

}  // namespace korvane::ui::kit
