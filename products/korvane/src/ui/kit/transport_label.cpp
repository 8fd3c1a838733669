/*
 * Maps a transport preference to its fixed display text.
 */
#include "ui/kit/transport_label.hpp"

namespace korvane::ui::kit {

std::string_view transport_label(domain::TransportPreference transport) {
  switch (transport) {
    case domain::TransportPreference::Tcp: return "TCP";
    case domain::TransportPreference::Udp: return "UDP";
    // Shares the return below, which also covers values outside the enum.
    case domain::TransportPreference::AutoDual: break;
  }
  return "Auto TCP+UDP";
}

}  // namespace korvane::ui::kit
