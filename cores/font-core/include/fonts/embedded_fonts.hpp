#pragma once
// The fonts built into the program: Inter (variable) for Latin text and Noto Sans CJK for the
// rest. One copy serves the PDF report and the UI; the UI's headings take Noto Sans CJK Bold.
#include <cstdint>
#include <span>

namespace korvane::fonts {

// Inter 4.0 variable, a single TrueType face.
std::span<const std::uint8_t> inter_variable();

// Noto Sans CJK Regular as the whole collection; the simplified-Chinese face is
// kNotoSansCjkScFace.
std::span<const std::uint8_t> noto_sans_cjk();
inline constexpr unsigned kNotoSansCjkScFace = 2;

// Noto Sans CJK Bold as the whole collection, its faces in the same order as the regular one's.
std::span<const std::uint8_t> noto_sans_cjk_bold();

}  // namespace korvane::fonts
