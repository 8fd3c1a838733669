#pragma once
#include <optional>

#include "codecs/sps/bit_reader.hpp"

namespace korvane::media::sps {

// H.264 Annex E, read up to the timing information. The reader must stand at
// vui_parameters_present_flag. Any problem only means "no frame rate".
std::optional<double> parse_vui_frame_rate(BitReader& reader);

}  // namespace korvane::media::sps
