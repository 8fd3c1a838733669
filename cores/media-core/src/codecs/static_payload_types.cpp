/*
 * Looks up the media kind and RTP clock rate that a payload type number has by static assignment.
 * The readable list of assignments is expanded at compile time into a table of 256 slots, so a
 * lookup is a single index.
 */
#include "codecs/static_payload_types.hpp"

#include <array>

namespace korvane::media {
namespace {

struct Assignment {
  std::uint8_t payload_type;
  StaticPayloadType value;
};

constexpr StaticPayloadType audio(std::uint32_t clock_rate) { return {StaticMedia::Audio, clock_rate}; }
constexpr StaticPayloadType video() { return {StaticMedia::Video, 90000}; }

// The array size must equal the number of rows. A spare element would be zero-initialized and,
// coming last, would overwrite the entry for payload type 0.
constexpr std::array<Assignment, 24> kAssignments{{
    {0, audio(8000)},   {3, audio(8000)},   {4, audio(8000)},   {5, audio(8000)},   {6, audio(16000)},
    {7, audio(8000)},   {8, audio(8000)},   {9, audio(8000)},   {10, audio(44100)}, {11, audio(44100)},
    {12, audio(8000)},  {13, audio(8000)},  {14, audio(90000)}, {15, audio(8000)},  {16, audio(11025)},
    {17, audio(22050)}, {18, audio(8000)},  {25, video()},      {26, video()},      {28, video()},
    {31, video()},      {32, video()},      {33, video()},      {34, video()},
}};

// Indexed by payload type, as every packet of a stream without a track asks.
constexpr std::array<std::optional<StaticPayloadType>, 256> kByPayloadType = [] {
  std::array<std::optional<StaticPayloadType>, 256> table{};
  for (const auto& assignment : kAssignments) table[assignment.payload_type] = assignment.value;
  return table;
}();

}  // namespace

std::optional<StaticPayloadType> static_payload_type(std::uint8_t payload_type) {
  // An 8-bit index cannot leave the table; unassigned numbers find an empty slot.
  return kByPayloadType[payload_type];
}

}  // namespace korvane::media
