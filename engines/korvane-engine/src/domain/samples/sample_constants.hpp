#pragma once
// The made-up camera of the built-in example sessions. Every sample text uses these same
// values, so a transcript, a timeline row and a report never disagree about the device.
#include <array>
#include <cstdint>
#include <string_view>

namespace korvane::domain::samples {

inline constexpr std::string_view kCameraIp = "192.168.1.64";
inline constexpr std::string_view kClientIp = "192.168.1.23";  // same /24 as the camera
inline constexpr std::string_view kPublicIp = "203.0.113.45";  // documentation range
inline constexpr std::uint16_t kRtspPort = 554;
inline constexpr std::string_view kRtspSession = "5C0E3B6D";

inline constexpr std::uint32_t kSsrc = 0x12345678;
inline constexpr std::uint8_t kPayloadType = 96;
inline constexpr std::uint16_t kFirstSequence = 4101;
inline constexpr std::uint32_t kFirstRtpTimestamp = 90000;

// High profile, level 4.0, 1920×1080, 4:2:0 8-bit, 25 fps, 4 reference frames.
inline constexpr std::array<std::uint8_t, 27> kSps = {0x67, 0x64, 0x00, 0x28, 0xAC, 0xD9, 0x40, 0x78, 0x02,
                                                      0x27, 0xE5, 0xC0, 0x44, 0x00, 0x00, 0x03, 0x00, 0x04,
                                                      0x00, 0x00, 0x03, 0x00, 0xCA, 0x3C, 0x60, 0xC6, 0x58};
inline constexpr std::array<std::uint8_t, 5> kPps = {0x68, 0xEB, 0xEC, 0xB2, 0x2C};

}  // namespace korvane::domain::samples
