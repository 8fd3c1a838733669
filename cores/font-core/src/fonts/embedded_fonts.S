/* The font files, linked into the library as read-only data so that no file is read at
   run time. The paths come from CMake. */
#include "fonts/embed_font.h"

  .section .rodata.korvane_fonts, "a", @progbits
KORVANE_EMBED(korvane_font_inter_variable, KORVANE_INTER_FONT)
KORVANE_EMBED(korvane_font_noto_sans_cjk, KORVANE_CJK_FONT)
KORVANE_EMBED(korvane_font_noto_sans_cjk_bold, KORVANE_CJK_BOLD_FONT)

  .section .note.GNU-stack, "", @progbits
