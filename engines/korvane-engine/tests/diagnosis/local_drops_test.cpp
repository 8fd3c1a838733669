// Datagrams a live UDP probe's own kernel dropped are loss on this computer. The probe keeps
// them out of each stream's lost count and reports them apart, so the loss finding reads the
// streams' network loss alone and the drop count never changes it.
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

TEST(LocalDrops, TheLossFindingReadsTheStreamsNetworkLossWhateverTheLocalDrops) {
  struct Case {
    std::uint64_t lost;
    std::optional<std::string> local_drops;
    std::optional<std::string> title;
  } cases[] = {
      {10, std::nullopt, "RTP packet loss (10 lost, 5.00%)"},
      {10, "0", "RTP packet loss (10 lost, 5.00%)"},
      {10, "120", "RTP packet loss (10 lost, 5.00%)"},
      {0, "120", std::nullopt},  // every gap was a drop on this computer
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
