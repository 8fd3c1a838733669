// Building requests, opening files, recent entries and installing sessions.
#include <gtest/gtest.h>

#include "app_harness.hpp"
#include "common/utf8.hpp"

namespace korvane::model::testing {
namespace {

TEST(ProbeRequest, TrimsFieldsButNotThePasswordAndLimitsNumbers) {
  struct Case {
    std::uint32_t timeout;
    std::uint16_t seconds;
    std::uint32_t want_timeout;
    std::uint16_t want_seconds;
  };
  const Case cases[] = {{0, 0, 1000, 1}, {60000, 45, 15000, 30}, {4000, 4, 4000, 4}, {1000, 30, 1000, 30}};
  for (const Case& c : cases) {
    model::WorkspaceState workspace;
    workspace.url = " \t rtsp://cam/live \n";
    workspace.username = "  admin ";
    workspace.password = "  secret  ";
    workspace.connect_timeout_ms = c.timeout;
    workspace.probe_duration_secs = c.seconds;
    workspace.transport = domain::TransportPreference::Udp;
    workspace.user_agent = model::UserAgentPreset::OpenCv;
    const model::ProbeRequest request = App::probe_request(workspace);
    EXPECT_EQ(request.url, "rtsp://cam/live");
    EXPECT_EQ(request.username, "admin");
    EXPECT_EQ(request.password, "  secret  ");
    EXPECT_EQ(request.connect_timeout_ms, c.want_timeout);
    EXPECT_EQ(request.probe_duration_secs, c.want_seconds);
    EXPECT_EQ(request.transport, domain::TransportPreference::Udp);
    EXPECT_EQ(request.user_agent, model::UserAgentPreset::OpenCv);
  }
}

TEST(StartProbe, RecentEntryIsTheRedactedUrl) {
  AppHarness h;
  h.jobs().hold = true;
  model::ProbeRequest request = probe_of("rtsp://admin:hunter2@cam.local:8554/live?token=s3cr3t&x=1");
  request.transport = domain::TransportPreference::Tcp;
  h.run_probe(request);
  ASSERT_EQ(h.app().settings().recent_sources.size(), 1u);
  const auto& entry = h.app().settings().recent_sources[0];
  EXPECT_EQ(entry.kind, services::settings::RecentSourceKind::LiveUrl);
  EXPECT_EQ(entry.label, entry.target);
  EXPECT_EQ(entry.target.find("hunter2"), std::string::npos);
  EXPECT_EQ(entry.target.find("s3cr3t"), std::string::npos);
  EXPECT_NE(entry.target.find("cam.local:8554/live"), std::string::npos);
  EXPECT_EQ(entry.transport, domain::TransportPreference::Tcp);
  EXPECT_FALSE(h.app().workspace().show_startup);
  // The probe itself gets the URL as typed.
  ASSERT_TRUE(h.jobs().wait_started(1));
  std::lock_guard lock(h.jobs().mutex);
  EXPECT_EQ(h.jobs().probes.at(0).url, request.url);
}

TEST(OpenPath, KindLabelAndRecentEntryFromThePath) {
  struct Case {
    std::string path;
    bool archive;
    std::string label;
  };
  const Case cases[] = {
      {"/data/door.KvSession", true, "door.KvSession"},
      {"/data/kvsession", false, "kvsession"},
      {"/data/.kvsession", false, ".kvsession"},
      {"/data/trace.pcapng", false, "trace.pcapng"},
      {"/data/bad-\xFF-name.pcap", false, "capture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AppHarness h;
    h.jobs().hold = true;
    h.run_actions({model::action::OpenPath{c.path}});
    ASSERT_TRUE(h.app().progress());
    EXPECT_EQ(h.app().progress()->message, "Analyzing " + c.label + "...");
    EXPECT_FLOAT_EQ(h.app().progress()->fraction, 0.25f);
    EXPECT_EQ(h.app().progress()->stage, 4u);
    const auto& entry = h.app().settings().recent_sources.at(0);
    EXPECT_EQ(entry.kind, c.archive ? services::settings::RecentSourceKind::SessionFile
                                    : services::settings::RecentSourceKind::PcapFile);
    EXPECT_EQ(entry.label, c.label);
    EXPECT_TRUE(korvane::common::is_valid_utf8(entry.target));
    ASSERT_TRUE(h.jobs().wait_started(1));
    std::lock_guard lock(h.jobs().mutex);
    EXPECT_EQ(c.archive ? h.jobs().archives.size() : h.jobs().captures.size(), 1u);
  }
}

TEST(InstallSession, SelectionsAndGopWindowFollowTheSession) {
  AppHarness h;
  domain::StreamSession session = domain::samples::field_sample();
  ASSERT_FALSE(session.access_units.empty());
  for (auto& unit : session.access_units) unit.local_loss = unit.gop_corrupted = false;
  session.access_units.at(2).gop_corrupted = true;
  h.app().install_session(session);
  EXPECT_EQ(h.app().workspace().selected_access_unit, 2u);
  EXPECT_EQ(h.app().workspace().selected_message, session.messages.at(0).id);
  EXPECT_EQ(h.app().workspace().gop_window_span,
            std::clamp<std::size_t>(session.access_units.size(), 16, 128));
  EXPECT_FALSE(h.app().comparison());

  session.access_units.at(2).gop_corrupted = false;
  h.app().install_session(session);
  EXPECT_EQ(h.app().workspace().selected_access_unit, 0u);

  session.access_units.clear();
  session.messages.clear();
  h.app().install_session(session);
  EXPECT_FALSE(h.app().workspace().selected_access_unit);
  EXPECT_FALSE(h.app().workspace().selected_message);
  EXPECT_EQ(h.app().workspace().gop_window_span, 16u);
  EXPECT_EQ(h.app().recipes(), backend::exports::verification_recipes(session));
}

}  // namespace
}  // namespace korvane::model::testing
