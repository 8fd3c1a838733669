/*
 * Puts a warning into words. What first, second and third hold depends on kind, so code that
 * builds a warning must fill them in the order its case reads them.
 */
#include "rtp/rtp_warning.hpp"

#include "codecs/codec_names.hpp"

namespace korvane::media {

std::string RtpWarning::text() const {
  using std::to_string;
  switch (kind) {
    case Kind::SsrcChanged:
      return "SSRC changed on RTP channel " + to_string(first) + ": " + ssrc_hex(second) + " -> " + ssrc_hex(third);
    case Kind::PayloadTypeMismatch:
      return "payload type " + to_string(first) + " does not match SDP payload type " + to_string(second);
    case Kind::Duplicate: return "duplicate RTP sequence " + to_string(first);
    // With 10 last in order and 14 arriving, first is 11, second is 14 and third is 3.
    case Kind::SequenceGap:
      return "sequence gap: expected " + to_string(first) + ", got " + to_string(second) + ", missing " +
             to_string(third);
    case Kind::Reordered: return "reordered RTP sequence " + to_string(first) + ", last in-order " + to_string(second);
    case Kind::Resynchronised:
      return "RTP sequence resynchronised at " + to_string(first) + " after a jump from last in-order " +
             to_string(second);
    case Kind::Untracked:
      return "SSRC " + ssrc_hex(first) + " not tracked: " + to_string(second) + " SSRC streams are tracked already";
  }
  // A kind that matches no case gives an empty text.
  return {};
}

}  // namespace korvane::media
