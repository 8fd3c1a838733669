/*
 * Gives each font linked into the program as a span between its two boundary symbols. Nothing is
 * copied or allocated, so the spans stay valid while the program runs.
 */
#include "fonts/embedded_fonts.hpp"

extern "C" {
// C linkage keeps these names unmangled, so they match the assembler's symbols. Declared as
// arrays, the names stand for the addresses themselves.
extern const std::uint8_t korvane_font_inter_variable_begin[];
extern const std::uint8_t korvane_font_inter_variable_end[];
extern const std::uint8_t korvane_font_noto_sans_cjk_begin[];
extern const std::uint8_t korvane_font_noto_sans_cjk_end[];
extern const std::uint8_t korvane_font_noto_sans_cjk_bold_begin[];
extern const std::uint8_t korvane_font_noto_sans_cjk_bold_end[];
}

namespace korvane::fonts {

std::span<const std::uint8_t> inter_variable() {
  return {korvane_font_inter_variable_begin, korvane_font_inter_variable_end};
}

std::span<const std::uint8_t> noto_sans_cjk() {
  return {korvane_font_noto_sans_cjk_begin, korvane_font_noto_sans_cjk_end};
}

std::span<const std::uint8_t> noto_sans_cjk_bold() {
  return {korvane_font_noto_sans_cjk_bold_begin, korvane_font_noto_sans_cjk_bold_end};
}

}  // namespace korvane::fonts
