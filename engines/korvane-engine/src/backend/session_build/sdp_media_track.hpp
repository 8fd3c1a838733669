#pragma once
// The media analysis reads only a few facts of an SDP track; these pick them out.
#include <vector>

#include "codecs/media_track.hpp"
#include "sdp/sdp_tracks.hpp"

namespace korvane::backend::session_build {

media::MediaTrack media_track_of(const rtsp::sdp::SdpTrack& track);
std::vector<media::MediaTrack> media_tracks_of(const std::vector<rtsp::sdp::SdpTrack>& tracks);

}  // namespace korvane::backend::session_build
