/*
 * Builds the starting workspace, writing the four probe settings into two separate sets of fields:
 * one for the connection bar and one for the preferences dialog, so that editing either set leaves
 * the other alone.
 */
#include "model/workspace_state.hpp"

namespace korvane::model {

WorkspaceState initial_workspace(const services::settings::Settings& settings, bool has_launch_target) {
  WorkspaceState state;
  state.connect_timeout_ms = settings.connect_timeout_ms;
  state.probe_duration_secs = settings.probe_duration_secs;
  state.transport = settings.default_transport;
  state.user_agent = settings.default_user_agent;
  state.pref_connect_timeout_ms = settings.connect_timeout_ms;
  state.pref_probe_duration_secs = settings.probe_duration_secs;
  state.pref_transport = settings.default_transport;
  state.pref_user_agent = settings.default_user_agent;
  state.show_startup = !has_launch_target;
  return state;
}

}  // namespace korvane::model
