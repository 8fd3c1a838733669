// Datagrams a live UDP probe's own kernel dropped are loss on this computer: the network is
// blamed only for what they do not explain.
#include <gtest/gtest.h>

#include <string>

#include "domain/diagnosis/diagnosis.hpp"
#include "domain/diagnosis/findings_catalogue.hpp"
#include "domain/metadata_keys.hpp"

namespace korvane::domain::diagnosis {
namespace {

StreamSession session_with_loss(std::uint64_t lost, std::optional<std::string> local_drops) {
  StreamSession s;
  s.handshake.push_back({"hs-1", "PLAY", "server -> client", "200 OK", 200, 10, 5, Severity::Ok, "", std::nullopt});
  RtpStreamMetrics m;
  m.packet_count = 190;
  m.lost_packets = lost;
  s.rtp_metrics = {m};
  s.video_spec.codec = "H264";
  s.video_spec.parameter_sets = {"SPS", "PPS"};
  s.video_spec.idr_count = 1;
  if (local_drops) s.metadata[metadata_keys::kKernelDrops] = *local_drops;
  return s;
}

TEST(LocalDrops, LossTheKernelDroppedHereIsNoNetworkFinding) {
  struct Case {
    std::uint64_t lost;
    std::optional<std::string> local_drops;
    std::optional<std::string> title;
  } cases[] = {
      {10, std::nullopt, "RTP packet loss (10 lost, 5.00%)"},
      {10, "0", "RTP packet loss (10 lost, 5.00%)"},
      {10, "10", std::nullopt},
      {10, "25", std::nullopt},  // drops of the RTCP socket count too; never below zero
      {10, "4", "RTP packet loss (6 lost, 3.00%)"},
      {10, "not a number", "RTP packet loss (10 lost, 5.00%)"},
  };
  for (const auto& c : cases) {
    const auto finding = rtp_loss_cascade(session_with_loss(c.lost, c.local_drops));
    ASSERT_EQ(finding.has_value(), c.title.has_value()) << c.local_drops.value_or("none");
    if (finding) {
      EXPECT_EQ(finding->title, *c.title);
    }
  }
}

}  // namespace
}  // namespace korvane::domain::diagnosis
