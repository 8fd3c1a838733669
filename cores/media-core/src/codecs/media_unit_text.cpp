// The texts of media units, made from their kinds and numbers where a unit is stored or shown.
#include <string>

#include "codecs/codec_names.hpp"
#include "codecs/h264/packetization/h264_nal_kind.hpp"
#include "codecs/h265/packetization/h265_nal_kind.hpp"
#include "codecs/media_event.hpp"

namespace korvane::media {
namespace {

// The texts of a unit kind that do not depend on its numbers.
struct FixedTexts {
  // The views refer to string literals, so they stay valid after the FixedTexts value is gone.
  std::string_view label;
  std::string_view message;
  std::string_view detail;  // empty for none
};

// An empty label or message here means that the text depends on the unit's numbers and is built in
// h264_label or MediaUnit::message.
FixedTexts h264_texts(UnitKind kind) {
  switch (kind) {
    case UnitKind::FragmentStart: return {"fu-a-start", "Fragmented NALU start", ""};
    case UnitKind::FragmentEnd: return {"fu-a-end", "Fragmented NALU end", ""};
    case UnitKind::EmptyPayload: return {"empty-payload", "H264 RTP payload is empty", "malformed RTP payload"};
    case UnitKind::InvalidNalHeader: return {"invalid-nal-header", "forbidden_zero_bit is set", "invalid H264 NAL header"};
    case UnitKind::UnsupportedPacketization:
      // Only the detail is fixed. The label and the message both carry the packet type, so they
      // are made elsewhere.
      return {"", "", "unsupported H264 packetization in current analyzer"};
    case UnitKind::BadAggregationSize: return {"bad-stap-a", "Invalid STAP-A NALU size", "suspicious H264 STAP-A packet"};
    case UnitKind::AggregationTrailingData:
      return {"bad-stap-a", "STAP-A packet has trailing data", "suspicious H264 STAP-A packet"};
    case UnitKind::ShortFragment:
      return {"bad-fu-a", "FU-A packet shorter than FU header", "H264 FU-A fragment incomplete"};
    case UnitKind::FragmentStartAndEnd:
      return {"broken-fu-a", "FU-A start and end bits are both set", "H264 broken FU-A fragment"};
    case UnitKind::InvalidFragmentType: return {"broken-fu-a", "", "H264 broken FU-A fragment"};
    case UnitKind::MissingFragmentStart:
      return {"missing-fu-a-start", "FU-A continuation/end without start fragment", "H264 FU-A missing start fragment"};
    case UnitKind::FragmentGap:
      return {"fu-a-gap", "FU-A continuation after missing fragments of its NAL unit", "H264 FU-A fragment missing"};
    case UnitKind::IncompleteFragment: return {"incomplete-fu-a", "", "H264 FU-A fragment incomplete"};
    // The kinds are listed instead of using a default, so a compiler that checks enum switches can
    // point out a newly added kind.
    case UnitKind::AggregationPacket:  // H.264 has no unit for the STAP-A itself
    case UnitKind::Nal:
    case UnitKind::AggregatedNal: break;
  }
  return {};
}

// Works as h264_texts does, but fragment starts and ends are absent because their H.265 texts name
// the NAL type and come from NalTexts.
FixedTexts h265_texts(UnitKind kind) {
  switch (kind) {
    case UnitKind::AggregationPacket: return {"aggregation-packet", "H265 aggregation packet", ""};
    case UnitKind::EmptyPayload:
      return {"empty-payload", "H265 RTP payload is shorter than a NALU header", "malformed H265 RTP payload"};
    case UnitKind::InvalidNalHeader:
      return {"invalid-nal-header", "H265 forbidden_zero_bit is set", "invalid H265 NAL header"};
    case UnitKind::BadAggregationSize:
      return {"bad-aggregation-packet", "Invalid H265 AP NALU size", "suspicious H265 aggregation packet"};
    case UnitKind::AggregationTrailingData:
      return {"bad-aggregation-packet", "H265 AP has trailing data", "suspicious H265 aggregation packet"};
    case UnitKind::ShortFragment:
      return {"bad-fu", "H265 FU packet shorter than FU header", "H265 FU fragment incomplete"};
    case UnitKind::FragmentStartAndEnd:
      return {"broken-fu", "H265 FU start and end bits are both set", "H265 broken FU fragment"};
    case UnitKind::MissingFragmentStart:
      return {"missing-fu-start", "H265 FU continuation/end without start fragment", "H265 FU missing start fragment"};
    case UnitKind::FragmentGap:
      return {"fu-gap", "H265 FU continuation after missing fragments of its NAL unit", "H265 FU fragment missing"};
    case UnitKind::IncompleteFragment: return {"incomplete-fu", "", "H265 FU fragment incomplete"};
    case UnitKind::UnsupportedPacketization:  // H.265 has no unsupported packet types
    case UnitKind::InvalidFragmentType:       // nor a check of the FU type
    case UnitKind::Nal:
    case UnitKind::AggregatedNal:
    case UnitKind::FragmentStart:
    case UnitKind::FragmentEnd: break;
  }
  return {};
}

// Any codec other than H264 is treated as H.265, the same split that the MediaUnit methods make.
FixedTexts fixed_texts(const MediaUnit& unit) {
  return unit.codec == common::VideoCodec::H264 ? h264_texts(unit.kind) : h265_texts(unit.kind);
}

std::string_view h264_label(const MediaUnit& unit) {
  switch (unit.kind) {
    // The mask only drops the header bits above the five-bit type: 0x65 becomes 5, "idr".
    case UnitKind::Nal: return h264::nal_kind_name(unit.nal_type & 0x1F);
    case UnitKind::AggregatedNal: return h264::stap_a_label(unit.nal_type);
    case UnitKind::UnsupportedPacketization: return h264::unsupported_label(unit.nal_type);
    // Kinds without a number in their label fall through to the fixed table, which yields an empty
    // view for a kind it has no label for.
    default: return h264_texts(unit.kind).label;
  }
}

std::string_view h265_label(const MediaUnit& unit) {
  // Looking the entry up before the switch is cheap and valid for every kind, as nal_texts masks
  // the type and returns a reference to a prebuilt entry.
  const h265::NalTexts& texts = h265::nal_texts(unit.nal_type);
  switch (unit.kind) {
    case UnitKind::Nal: return h265::nal_kind_name(unit.nal_type & 0x3F);
    case UnitKind::AggregatedNal: return texts.aggregated_label;
    case UnitKind::FragmentStart: return texts.fu_start_label;
    case UnitKind::FragmentEnd: return texts.fu_end_label;
    default: return h265_texts(unit.kind).label;
  }
}

// Names the SSRC because this unit reports a fragment that was left open, not the content of a
// packet. For H.264 type 5 the text ends in "FU-A for NAL type 5 never saw end fragment".
std::string incomplete_fragment_message(const MediaUnit& unit) {
  const char* what = unit.codec == common::VideoCodec::H264 ? " FU-A for NAL type " : " H265 FU for NAL type ";
  return "SSRC " + ssrc_hex(unit.ssrc) + what + std::to_string(unit.nal_type) + " never saw end fragment";
}

}  // namespace

// None gives an empty view, which callers have to tell apart from a real text. MediaUnit::detail
// does so by testing for None first.
std::string_view ordering_warning_text(OrderingWarning warning) {
  switch (warning) {
    case OrderingWarning::FrameBeforeParameterSets: return "first video frame before SPS/PPS";
    case OrderingWarning::IdrBeforeParameterSets: return "IDR without SPS/PPS before it";
    case OrderingWarning::None: break;
  }
  return {};
}

std::string_view MediaUnit::codec_name() const { return codec == common::VideoCodec::H264 ? "h264" : "h265"; }

// The returned view points at a literal or a constant table and not into the unit, so it may
// outlive the unit.
std::string_view MediaUnit::label() const { return codec == common::VideoCodec::H264 ? h264_label(*this) : h265_label(*this); }

// Returns an owned string, unlike label, because some messages are put together from the unit's
// numbers on each call.
std::string MediaUnit::message() const {
  // Handled before the codec split, since both codecs share this wording and neither fixed table
  // has a message for it.
  if (kind == UnitKind::IncompleteFragment) return incomplete_fragment_message(*this);
  if (codec == common::VideoCodec::H264) {
    switch (kind) {
      case UnitKind::Nal:
      case UnitKind::AggregatedNal: return std::string(h264::nal_message(nal_type));
      case UnitKind::UnsupportedPacketization:
        // Here nal_type holds the RTP packetization type, so a value of 25 ends the message with
        // "type 25".
        return "Unsupported H264 RTP packetization type " + std::to_string(nal_type);
      case UnitKind::InvalidFragmentType: return "FU-A original NAL type " + std::to_string(nal_type) + " is invalid";
      default: return std::string(h264_texts(kind).message);
    }
  }
  const h265::NalTexts& texts = h265::nal_texts(nal_type);
  switch (kind) {
    // The field has three bits and the array eight entries, so the mask keeps a larger value from
    // indexing past the end.
    case UnitKind::Nal: return std::string(texts.single_message[temporal_id_plus1 & 0x07].view());
    case UnitKind::AggregatedNal: return std::string(texts.aggregated_message.view());
    case UnitKind::FragmentStart: return std::string(texts.fu_start_message.view());
    case UnitKind::FragmentEnd: return std::string(texts.fu_end_message.view());
    default: return std::string(h265_texts(kind).message);
  }
}

// Gives nullopt, never an empty view, when the unit has nothing to add, so a caller need only test
// for presence.
std::optional<std::string_view> MediaUnit::detail() const {
  // Units that carry a whole NAL unit have no fixed detail. Theirs can only be an ordering
  // warning, while for the other kinds the warning field is not looked at.
  if (kind == UnitKind::Nal || kind == UnitKind::AggregatedNal) {
    if (warning == OrderingWarning::None) return std::nullopt;
    return ordering_warning_text(warning);
  }
  const std::string_view text = fixed_texts(*this).detail;
  if (text.empty()) return std::nullopt;
  return text;
}

// Both numbers are printed in decimal, so a profile of 66 and a level of 31 give "profile_idc=66
// level_idc=31".
std::string ProfileLevel::text() const {
  return "profile_idc=" + std::to_string(profile_idc) + " level_idc=" + std::to_string(level_idc);
}

// Keeps each warning once, in the order first met: adding A, B, A leaves A, B. Only the first
// count_ entries of met_ are in use, so the search stops there.
void OrderingWarnings::add(OrderingWarning warning) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (met_[i] == warning) return;
  }
  // A new warning that arrives when the array is full is dropped, which keeps count_ within its
  // size.
  if (count_ < met_.size()) met_[count_++] = warning;
}

// Builds a new list of owned strings on each call, in the order that list() gives.
std::vector<std::string> OrderingWarnings::texts() const {
  std::vector<std::string> all;
  for (const OrderingWarning warning : list()) all.emplace_back(ordering_warning_text(warning));
  return all;
}

}  // namespace korvane::media
