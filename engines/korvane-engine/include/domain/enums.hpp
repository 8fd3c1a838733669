#pragma once
// The enumerations of the session model. Each is stored as one byte; its text is its JSON
// form and the only text reading accepts.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvane::domain {

// Ordered from the most to the least severe.
enum class Severity : std::uint8_t { Error = 0, Warning = 1, Info = 2, Ok = 3 };

enum class FailureBoundary : std::uint8_t {
  Healthy = 0,
  Auth = 1,
  Control = 2,
  Transport = 3,
  Network = 4,
  Codec = 5,
  Inconclusive = 6,
};

enum class FrameKind : std::uint8_t {
  KeyframeIdr = 0,
  ParameterSet = 1,
  PredictedP = 2,
  BidirectionalB = 3,
  AudioOrOther = 4,
};

enum class TransportPreference : std::uint8_t { AutoDual = 0, Tcp = 1, Udp = 2 };

inline constexpr std::array<std::string_view, 4> kSeverityTexts = {"error", "warning", "info", "ok"};
inline constexpr std::array<std::string_view, 7> kFailureBoundaryTexts = {
    "healthy", "auth", "control", "transport", "network", "codec", "inconclusive"};
inline constexpr std::array<std::string_view, 5> kFrameKindTexts = {
    "keyframe-idr", "parameter-set", "predicted-p", "bidirectional-b", "audio-or-other"};
inline constexpr std::array<std::string_view, 3> kTransportPreferenceTexts = {"auto-dual", "tcp", "udp"};

// The texts in enumerator order; the JSON codecs find them through these.
inline std::span<const std::string_view> enum_texts(Severity) { return kSeverityTexts; }
inline std::span<const std::string_view> enum_texts(FailureBoundary) { return kFailureBoundaryTexts; }
inline std::span<const std::string_view> enum_texts(FrameKind) { return kFrameKindTexts; }
inline std::span<const std::string_view> enum_texts(TransportPreference) { return kTransportPreferenceTexts; }

template <typename E>
std::string_view to_text(E value) {
  return enum_texts(value)[static_cast<std::size_t>(value)];
}

// "Error", "Warning", "Info", "Ok".
std::string_view display_name(Severity severity);
// "HEALTHY", "AUTH", … "INCONCLUSIVE".
std::string_view display_name(FailureBoundary boundary);

}  // namespace korvane::domain
