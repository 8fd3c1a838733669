#pragma once
// The two built-in example sessions: a field capture with UDP blocked and a burst loss, and
// the healthy baseline of the same camera on wired PoE. Built in code, the same every call.
#include <cstdint>
#include <optional>
#include <vector>

#include "codecs/sps/sps_info.hpp"
#include "domain/stream_session.hpp"

namespace korvane::domain::samples {

StreamSession field_sample();
StreamSession baseline_sample();

// The 1671 bytes of Annex-B both samples carry: SPS, PPS, an IDR and a P slice, three times.
std::vector<std::uint8_t> sample_annex_b();

// The video spec of the samples from their parsed SPS; the known values of that SPS when it
// could not be parsed.
VideoStreamSpec sample_video_spec(const std::optional<media::sps::SpsInfo>& sps);

}  // namespace korvane::domain::samples
