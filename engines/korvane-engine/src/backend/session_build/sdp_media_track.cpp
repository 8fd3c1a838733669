/*
 * Turns SDP tracks into the track records the media analysis takes, one for one and in the same
 * order; an empty list gives an empty list.
 */
#include "backend/session_build/sdp_media_track.hpp"

namespace korvane::backend::session_build {

media::MediaTrack media_track_of(const rtsp::sdp::SdpTrack& track) {
  return media::MediaTrack{track.id,         track.media,        track.codec,   track.video_codec,
                           track.clock_rate, track.payload_type, track.sps_b64, track.pps_b64};
}

std::vector<media::MediaTrack> media_tracks_of(const std::vector<rtsp::sdp::SdpTrack>& tracks) {
  std::vector<media::MediaTrack> out;
  out.reserve(tracks.size());
  for (const auto& track : tracks) out.push_back(media_track_of(track));
  return out;
}

}  // namespace korvane::backend::session_build
